/*
 * Tests that source_model chooses a language from the rule id's prefix and returns, per file in
 * path order, its code-only text, with literals and comments blanked to spaces and line breaks
 * kept. Otherwise it returns the first parse failure by path, or an error for a language with no
 * model.
 */
#include <gtest/gtest.h>

#include <string>

#include "collectors/model/source_model.hpp"

namespace varkle::collectors::model {
namespace {

// Only the id is set, since source_model reads the language from it.
policy::Rule rule(std::string id) {
    policy::Rule made;
    made.id = std::move(id);
    return made;
}

std::string outcome(const std::string& rule_id, const input::FileMap& files) {
    input::Input input;
    input.files = files;
    // A failed build returns just the error text, so the tests compare errors and dumps as one
    // string.
    auto built = source_model(rule(rule_id), input);
    if (!built.ok()) return built.error();
    std::string code;
    for (const auto& [path, text] : built->code_by_path) code += path + "=" + *text.text() + "|";
    return code;
}

TEST(SourceModel, CodeOnlyTextOfEveryFileByTheRulesLanguage) {
    EXPECT_EQ(outcome("python.function_crap", {{"a.py", "x = 'a'  # c\n"}, {"b.pyi", "import os\n"}}),
              "a.py=x =         \n|b.pyi=         \n|");
    // TSX files get the TSX grammar; the other extensions the TypeScript one.
    EXPECT_EQ(
        outcome("typescript.unused_code", {{"a.tsx", "const e = <div a=\"b\"/>;\n"}, {"b.mts", "let s = 'x';\n"}}),
        "a.tsx=const e = <div a=   />;\n|b.mts=let s =    ;\n|");
    EXPECT_EQ(outcome("rust.function_crap", {{"src/a.rs", "fn f() { \"x\"; }"}, {"src/b.rs", "// c\n"}}),
              "src/a.rs=fn f() {    ; }|src/b.rs=    \n|");
}

TEST(SourceModel, FirstFailureInPathOrder) {
    // b/c.py sorts before m.py and z.py, so its error is the one reported.
    EXPECT_EQ(outcome("python.function_crap", {{"z.py", "def f(:\n"}, {"m.py", "ok = 1\n"}, {"b/c.py", "class\n"}}),
              "collector parse error in b/c.py");
    // The JSX element parses under the TSX grammar but fails as a .ts file.
    EXPECT_EQ(outcome("typescript.unused_code", {{"a.ts", "const e = <div a=\"b\"/>;\n"}}),
              "collector parse error in a.ts");
    EXPECT_EQ(outcome("java.function_crap", {{"A.java", "class A {}\n"}}), "no portable source model for java");
    // An id with no language prefix leaves the language name empty.
    EXPECT_EQ(outcome("function_crap", {{"a.py", "x = 1\n"}}), "no portable source model for ");
}

}  // namespace
}  // namespace varkle::collectors::model
