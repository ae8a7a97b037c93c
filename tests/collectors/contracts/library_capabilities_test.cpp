/*
 * Runs library_capabilities for Rust, Python and TypeScript rule ids and compares its observations
 * as printed lines. collected copies the files into an Input and builds the model from the same
 * files. rust_line and workaround_line append the fixed evidence JSON that each collector emits.
 * The last test passes an empty model, so the call's failures there come from reading the input
 * files themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/contracts/contracts.hpp"
#include "collectors/structural/structural_test_support.hpp"

namespace varkle::collectors::contracts {
namespace {

using structural::testing_support::model_of;
using structural::testing_support::observation_lines;
using structural::testing_support::rule;

// When the call fails, the error is recorded and an empty list is returned, so the following
// EXPECT_EQ shows the difference instead of dereferencing a failed result.
std::vector<std::string> collected(const std::string& rule_id, const input::FileMap& files) {
    input::Input input;
    input.files = files;
    auto found = library_capabilities(rule(rule_id), model_of(rule_id, files), input);
    EXPECT_TRUE(found.ok()) << found.error();
    return found.ok() ? observation_lines(*found) : std::vector<std::string>{};
}

std::string rust_line(const std::string& head) {
    return head + R"( failures=1 {"collector":"rust_extension_trait_workaround_v1",)"
                  R"("scope":"authored non-empty traits named *Ext or *Extension"})";
}

std::string workaround_line(const std::string& head) {
    return head + R"( {"collector":"authored_library_extension_workaround_v1",)"
                  R"("scope":"prototype or foreign attribute mutation; optional capability tests may replace this )"
                  R"(evidence"})";
}

// Only StrExt and IteratorExtension are reported. EmptyExt declares no function, Text, Next and
// Strext do not end in "Ext" or "Extension" with that case, and WrapExt is a struct. Each location
// is the trait name's column: "pub trait " is 10 characters, so column 11. IteratorExtension is
// listed first even though it is declared later.
TEST(LibraryCapabilities, RustTraitsNamedAsExtensionsThatDeclareFunctions) {
    EXPECT_EQ(collected("rust.library_capabilities", {{"src/lib.rs",
                                                       "pub trait StrExt { fn shout(&self) -> String; }\n"
                                                       "trait EmptyExt {}\n"
                                                       "trait Text { fn a(&self); }\n"
                                                       "trait Next { fn b(&self); }\n"
                                                       "trait Strext { fn c(&self); }\n"
                                                       "struct WrapExt;\n"
                                                       "impl WrapExt { fn d(&self) {} }\n"
                                                       "trait IteratorExtension { fn e(&self) {} }\n"}}),
              (std::vector<std::string>{rust_line("src/lib.rs::IteratorExtension src/lib.rs:8:7"),
                                        rust_line("src/lib.rs::StrExt src/lib.rs:1:11")}));
}

// Comparisons, compound assignments, and code in strings, comments and imports are no workarounds; the location
// is the first counted match, its column in characters.
TEST(LibraryCapabilities, PythonAndTypeScriptCountAssignmentsPerFile) {
    EXPECT_EQ(collected("python.library_capabilities", {{"a.py",
                                                         "if self.request.method == other.method:\n"
                                                         "    setattr(config, name, value)\n"
                                                         "    x.y.z += 1\n"
                                                         "    s = 'a.b.c = 1'  # d.e.f = 2\n"
                                                         "    self.client.retries = 5\n"},
                                                        {"b.py", "import os.path.sep\nif a.b.c == d:\n    pass\n"},
                                                        {"c.py", "é = 1; setattr (mod.sub , 'x', 1)"}}),
              (std::vector<std::string>{workaround_line("a.py::library-extension-workarounds a.py:2:5 failures=2"),
                                        workaround_line("c.py::library-extension-workarounds c.py:1:8 failures=1")}));
    EXPECT_EQ(collected("typescript.library_capabilities", {{"a.ts",
                                                             "if (Foo.prototype.bar === undefined) {}\n"
                                                             "Array.prototype.last = function () {};\n"
                                                             "$el.prototype.$x=1\n"
                                                             "const q = `${a.b.c = 1}`;\n"}}),
              std::vector<std::string>{workaround_line("a.ts::library-extension-workarounds a.ts:2:1 failures=3")});
}

TEST(LibraryCapabilities, TheFirstFileWithoutCodeOnlyTextFailsTheCall) {
    input::Input input;
    input.files = {{"a.py", "a.b.c = 1\n"}, {"b.py", "def f(:\n"}, {"c.txt", "x"}};
    // An empty model is passed, so each input file is parsed by the call itself.
    auto found = library_capabilities(rule("python.library_capabilities"), model::SourceModel{}, input);
    ASSERT_FALSE(found.ok());
    // b.py's syntax error is reported before c.txt is considered. Once b.py is removed, the .txt
    // file fails for having no grammar.
    EXPECT_EQ(found.error(), "collector parse error in b.py");
    input.files.erase("b.py");
    found = library_capabilities(rule("python.library_capabilities"), model::SourceModel{}, input);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error(), "no collector grammar for c.txt");
}

}  // namespace
}  // namespace varkle::collectors::contracts
