/*
 * Tests the unused_code collector, which emits one observation per file listing private
 * declarations that nothing else in the corpus references. Its functions are listed before its
 * classes, and the observation is located at the first listed declaration. The tests cover Python
 * single-underscore names, Rust and TypeScript entry points that are never candidates, and a
 * TypeScript file with no function.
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

// Expected lines end with the authored_private_declaration_references_v1 evidence and its fixed
// scope text; symbols arrives already quoted and joined.
std::string line(const std::string& head, const std::string& symbols) {
    return head +
           R"( {"collector":"authored_private_declaration_references_v1",)"
           R"("scope":"single-underscore private declarations with no corpus reference","symbols":[)" +
           symbols + "]}";
}

TEST(UnusedCode, OneObservationPerFileFunctionsThenClasses) {
    // _used is called, _twice is declared once in each of two files, __dunder and public are never candidates;
    // _mention is written again only inside a string and _helper only in a comment.
    const auto model = model_of("python.unused_code", {{"b.py",
                                                        "class _Hidden:\n    pass\n\n"
                                                        "def _helper():  # _helper\n    pass\n\n"
                                                        "def _used():\n    pass\n\n"
                                                        "def __dunder():\n    pass\n\n"
                                                        "def public():\n    _used()\n    return '_mention'\n\n"
                                                        "def _mention():\n    pass\n"},
                                                       {"a/c.py", "def _twice():\n    pass\n"},
                                                       {"d.py", "def _twice():\n    pass\n\nclass _Only:\n    pass\n"},
                                                       {"e.py", "def _helper_2():\n    _used_x = _Only\n"}});
    EXPECT_EQ(observation_lines(unused_code(model)),
              (std::vector<std::string>{
                  line("b.py::unused-private-declarations b.py:4:1 findings=3",
                       R"("b.py::_helper","b.py::_mention","b.py::_Hidden")"),
                  line("e.py::unused-private-declarations e.py:1:1 findings=1", R"("e.py::_helper_2")")}));
}

// The compiler, the test harness and `new` call these, never their names.
TEST(UnusedCode, EntryPointsAreNoCandidates) {
    // Only lonely is reported. Its Rust location, 6:4, points at the function name after "fn ",
    // not at the start of the line.
    const auto rust = model_of("rust.unused_code", {{"src/main.rs",
                                                     "fn main() {}\n#[test]\nfn checks() {}\n"
                                                     "#[tokio::test]\nasync fn checks_async() {}\nfn lonely() {}\n"}});
    EXPECT_EQ(observation_lines(unused_code(rust)),
              (std::vector<std::string>{line("src/main.rs::unused-private-declarations src/main.rs:6:4 findings=1",
                                             R"("src/main.rs::lonely")")}));
    const auto typescript = model_of(
        "typescript.unused_code",
        {{"a.ts",
          "export class Store {\n  constructor(private readonly path: string) {}\n  private lonely() {}\n}\n"}});
    // The TypeScript member is named Class.member and located at its private keyword, 3:3; the
    // constructor's parameter property is no candidate.
    EXPECT_EQ(observation_lines(unused_code(typescript)),
              (std::vector<std::string>{
                  line("a.ts::unused-private-declarations a.ts:3:3 findings=1", R"("a.ts::Store.lonely")")}));
}

TEST(UnusedCode, TypeScriptPrivateClassLocatesTheFileWithoutFunctions) {
    // With no function in the file, the observation is located at the private class itself, 2:1.
    const auto model = model_of("typescript.unused_code", {{"a.ts", "let x = 1;\nclass _Lone { }\n"}});
    EXPECT_EQ(
        observation_lines(unused_code(model)),
        (std::vector<std::string>{line("a.ts::unused-private-declarations a.ts:2:1 findings=1", R"("a.ts::_Lone")")}));
}

}  // namespace
}  // namespace varkle::collectors::structural
