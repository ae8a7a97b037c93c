/*
 * Tests the unused_type_parameters collector, which emits one observation per generic declaration
 * listing the type parameters that it never uses as a whole word in code. Functions come before
 * classes or structs. TypeScript declarations are located at their start, and Rust ones at their
 * name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/structural/structural.hpp"
#include "collectors/structural/structural_test_support.hpp"

namespace varkle::collectors::structural {
namespace {

using testing_support::model_of;
using testing_support::observation_lines;

// Expected lines end with the authored_generic_parameter_use_v1 evidence; names arrives already
// quoted and joined.
std::string line(const std::string& head, const std::string& names) {
    return head + R"( {"collector":"authored_generic_parameter_use_v1","unused_parameters":[)" + names + "]}";
}

// f reports T and TT, so findings=2. g reports Ä because Äb is a different word under Unicode
// boundaries. Box reports only T because its field uses E. h has no type parameters and yields
// nothing.
TEST(UnusedTypeParameters, TypeScriptFunctionsFirstThenClassesWithUnicodeWordBoundaries) {
    // T only in a comment and a string, TT and Äb are longer words; U is used by a parameter type, V by the body,
    // W by a bound.
    const auto model = model_of("typescript.unused_type_parameters",
                                {{"a.ts",
                                  "class Box<T, E> { value: E; /* T */ }\n"
                                  "function f<T, U, TT, V, W extends U>(u: U, w: W): void { const s = 'T'; "
                                  "let v: V; }\n"
                                  "function g<Ä>(x: Äb): void {}\n"
                                  "function h(): void {}\n"}});
    EXPECT_EQ(observation_lines(unused_type_parameters(model)),
              (std::vector<std::string>{line("a.ts::f a.ts:2:1 findings=2", R"("T","TT")"),
                                        line("a.ts::g a.ts:3:1 findings=1", R"("Ä")"),
                                        line("a.ts::Box a.ts:1:1 findings=1", R"("T")")}));
}

// Used, and f's A, B and C (used by a parameter, a body type and a where clause), yield nothing.
// g's Z appears only in a string and a comment. Rust locations point at the name: column 4 after
// "fn ", column 8 after "struct ".
TEST(UnusedTypeParameters, RustFieldsBoundsAndBodiesUseTheParameter) {
    const auto model = model_of("rust.unused_type_parameters",
                                {{"src/lib.rs",
                                  "struct Used<T> { x: T }\n"
                                  "struct Unused<T, U> { x: U }\n"
                                  "fn f<A: Clone, B, C>(a: A) where C: Copy { let b: Vec<B> = Vec::new(); }\n"
                                  "fn g<Z>() { let s = \"Z\"; } // Z\n"}});
    EXPECT_EQ(observation_lines(unused_type_parameters(model)),
              (std::vector<std::string>{line("src/lib.rs::g src/lib.rs:4:4 findings=1", R"("Z")"),
                                        line("src/lib.rs::Unused src/lib.rs:2:8 findings=1", R"("T")")}));
}

}  // namespace
}  // namespace varkle::collectors::structural
