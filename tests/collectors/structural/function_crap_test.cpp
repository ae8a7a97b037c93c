/*
 * Tests function_crap, which reports each function with a body under the CRAP score it would have
 * at zero coverage. For cyclomatic complexity k that score is k²·(1−0)³ + k, given as numerator
 * k²+k over 1. The cases fix which words and operators count as decisions in Python, Rust and
 * TypeScript. They check that strings, comments and declarations without a body add nothing, and
 * that functions come out in order.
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
using testing_support::rule;

const std::string EVIDENCE_TAIL =
    R"(,"interpretation":"conservative upper bound when no complete coverage artifact is supplied"})";

// The numerator k²+k is the CRAP formula at zero coverage: k=2 gives 6 and k=4 gives 20.
std::string line(const std::string& head, std::uint64_t k) {
    return head + " denominator=1 numerator=" + std::to_string(k * k + k) +
           R"( {"collector":"authored_zero_coverage_crap_upper_bound_v1","coverage_assumption_percent":0,)" +
           R"("cyclomatic_complexity":)" + std::to_string(k) + EVIDENCE_TAIL;
}

TEST(FunctionCrap, PythonAndIsNoDecisionAndTextOutsideCodeIsInvisible) {
    // g: for, while, if and the conditional expression; "except", "elif_" and the words in the string and the
    // comment are no decisions.
    const auto model =
        model_of("python.function_crap", {{"a.py",
                                           "def f(a, b):\n    if a and b:\n        return 1\n\n"
                                           "def g(a):\n    for x in a:\n        while x:\n            try:\n"
                                           "                pass\n            except E:\n                elif_ = 1\n"
                                           "    s = 'if for while'  # elif\n    return 1 if a or s else 2\n"}});
    // f counts its if but not "and", giving 2. g counts for, while and the conditional expression,
    // giving 1+3=4; "or" adds nothing.
    EXPECT_EQ(observation_lines(function_crap(rule("python.function_crap"), model)),
              (std::vector<std::string>{line("a.py::f a.py:1:1", 2), line("a.py::g a.py:5:1", 4)}));
}

TEST(FunctionCrap, RustMatchArmsCountAndClosureBarsDoNot) {
    const auto model =
        model_of("rust.function_crap", {{"src/lib.rs",
                                         "fn f(x: u8, y: bool) -> u8 {\n    if y { 0 } else {\n"
                                         "        match x { 0 => 1, 1 => 2, _ => 3 }\n    }\n}\n"
                                         "fn g(a: bool, b: bool) -> bool { let c = || a; a && b || c() }\n"}});
    // f: 1 + if + three match arms = 5, with no count for else. g: 1 + && + || = 3, while the
    // closure's bars add none. Rust locations point at the name, column 4 after "fn ".
    EXPECT_EQ(
        observation_lines(function_crap(rule("rust.function_crap"), model)),
        (std::vector<std::string>{line("src/lib.rs::f src/lib.rs:1:4", 5), line("src/lib.rs::g src/lib.rs:6:4", 3)}));
}

TEST(FunctionCrap, DecisionsAreWholeWordsAndPairedOperatorsWhateverTheCharacters) {
    // for (twice: "r#for" holds the word), if, the "&&" of "&&&", "||" and two arms; "if_" and "fora" are other
    // words. ASCII bodies are counted without the expression, so a twin with other characters must agree.
    const std::string body =
        "    let if_ = 1; let r#for = 2; let fora = a &&&*b;\n"
        "    for x in v { if x > 0 { return a || fora; } }\n"
        "    match a { true => a & *b, _ => a | *b }\n";
    for (const std::string& extra : {std::string(), std::string("    let éif = 0; let ñ_for = 1;\n")}) {
        SCOPED_TRACE(extra);
        const auto model =
            model_of("rust.function_crap",
                     {{"src/lib.rs", "fn f(a: bool, b: &bool, v: Vec<u8>) -> bool {\n" + extra + body + "}\n"}});
        // Both variants must give 1 + two for + if + && + || + two arms = 8, so the extra line
        // with non-ASCII names adds nothing.
        EXPECT_EQ(observation_lines(function_crap(rule("rust.function_crap"), model)),
                  std::vector<std::string>{line("src/lib.rs::f src/lib.rs:1:4", 8)});
    }
}

TEST(FunctionCrap, DeclarationWithoutBodyYieldsNothingAndArrowsCountOnlyInRust) {
    const auto model = model_of("typescript.function_crap",
                                {{"a.ts",
                                  "abstract class A { abstract m(): void; }\n"
                                  "function h(x: number) { switch (x) { case 1: return x && 1 || 2; } catch_all(); "
                                  "const f = (y: number) => y; for (const [a, b] of []) {} }\n"}});
    // h counts case, &&, || and for, giving 1+4=5; catch_all is another word and the arrow is no
    // decision. The arrow function is reported on its own as anonymous@2, and the abstract method
    // yields no line.
    EXPECT_EQ(observation_lines(function_crap(rule("typescript.function_crap"), model)),
              (std::vector<std::string>{line("a.ts::h a.ts:2:1", 5), line("a.ts::anonymous@2 a.ts:2:91", 1)}));
}

// Observations are handed over a batch of functions at a time: every function of several batches once, in order.
TEST(FunctionCrap, ManyFunctionsComeInFunctionOrder) {
    const std::size_t count = 2500;
    std::string source;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < count; ++i) {
        // Even functions have no decision (complexity 1) and odd ones one "&&" (complexity 2), so
        // each line's score shows which function it came from.
        source += "fn f" + std::to_string(i) + "(a: bool) -> bool { " + (i % 2 == 0 ? "a" : "a && a") + " }\n";
        expected.push_back(line("src/lib.rs::f" + std::to_string(i) + " src/lib.rs:" + std::to_string(i + 1) + ":4",
                                i % 2 == 0 ? 1 : 2));
    }
    const auto model = model_of("rust.function_crap", {{"src/lib.rs", source}});
    EXPECT_EQ(observation_lines(function_crap(rule("rust.function_crap"), model)), expected);
}

}  // namespace
}  // namespace varkle::collectors::structural
