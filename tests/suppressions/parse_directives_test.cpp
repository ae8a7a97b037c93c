// Directive cases that read alike in every language but for the comment marker and the declaration syntax: one
// table of cases, run over one row per language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suppressions/describe.hpp"

namespace varkle::suppressions {
namespace {

using testing::parse_one;
using Lines = std::vector<std::string>;

struct Language {
    std::string name;
    std::string path;
    std::string marker;                 // what opens a line comment
    std::vector<std::string> rules;     // the pack's rules; the first is the one the cases name
    std::string foreign_rule;           // a rule of another pack
    std::string function;               // a one-line function at the start of a line
};

const Language LANGUAGES[] = {
    {"rust", "src/lib.rs", "//", {"rust.function_lines", "rust.large_type"}, "python.long_function", "fn f() {}"},
    {"python", "m.py", "#", {"python.long_function", "python.large_class"}, "rust.function_lines", "def f(): pass"},
    {"typescript", "a.ts", "//", {"typescript.long_function", "typescript.large_class"}, "python.long_function",
     "function f() {}"},
};

// Fills the placeholders of a case with the language's texts: {#} the marker, {rule}, {Rule} (capitalised),
// {pack}, {foreign}, {function}, {path}; {column} the directive's column after "{#} ", {tight} after "{#}",
// {indented} after "  {#} ", {end} the column just past the function.
std::string fill(std::string text, const Language& language) {
    std::string rule = language.rules[0];
    std::string capitalised = rule;
    capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
    const std::size_t column = language.marker.size() + 2;
    const std::pair<std::string, std::string> values[] = {
        {"{#}", language.marker},
        {"{rule}", rule},
        {"{Rule}", capitalised},
        {"{pack}", language.name},
        {"{foreign}", language.foreign_rule},
        {"{function}", language.function},
        {"{path}", language.path},
        {"{column}", std::to_string(column)},
        {"{tight}", std::to_string(column - 1)},
        {"{indented}", std::to_string(column + 2)},
        {"{end}", std::to_string(language.function.size() + 1)},
    };
    for (const auto& [name, value] : values) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
            text.replace(at, name.size(), value);
        }
    }
    return text;
}

struct Case {
    std::string text;
    Lines expected;
};

void expect_cases(const std::vector<Case>& cases) {
    for (const Language& language : LANGUAGES) {
        for (const Case& c : cases) {
            const std::string text = fill(c.text, language);
            Lines expected;
            for (const std::string& line : c.expected) expected.push_back(fill(line, language));
            EXPECT_EQ(parse_one(language.name, language.path, text, language.rules), expected) << text;
        }
    }
}

TEST(SuppressionsDirectives, AcceptedInEveryLanguage) {
    expect_cases({
        // No blank after the marker or the colon.
        {"{#}varkle:ignore[{rule}] -- spaced out\n{function}\n",
         {"S000001 {rule} @1:{tight} -> 2:1 span 2:1-2:{end} end 2"}},
    });
}

TEST(SuppressionsDirectives, RejectedInEveryLanguage) {
    const std::string invalid =
        "invalid suppression at {path}:1: expected `varkle: ignore[exact-rule-id] -- non-empty reason`";
    expect_cases({
        {"{#} varkle: please look at this\n{function}\n", {"error {path}:1:{column} " + invalid}},
        {"{#} varkle: ignore[{rule}]--reason\n{function}\n", {"error {path}:1:{column} " + invalid}},
        {"{#} varkle: ignore[{rule}] reason\n{function}\n", {"error {path}:1:{column} " + invalid}},
        {"{#} varkle: ignore[{rule}] --   \n{function}\n", {"error {path}:1:{column} " + invalid}},
        {"{#} varkle: ignore[{Rule}] -- r\n{function}\n", {"error {path}:1:{column} " + invalid}},
        {"{#} varkle: ignore[{pack}.long.function] -- r\n{function}\n", {"error {path}:1:{column} " + invalid}},
        {"{#} varkle: ignore[{foreign}] -- r\n{function}\n",
         {"error {path}:1:{column} unknown suppression rule at {path}:1: {foreign}"}},
        {"  {#} varkle: ignore[{foreign}] -- r\n{function}\n",
         {"error {path}:1:{indented} unknown suppression rule at {path}:1: {foreign}"}},
        // An ordinary comment between directive and declaration stops the search.
        {"{#} varkle: ignore[{rule}] -- r\n{#} a plain note\n{function}\n",
         {"error {path}:1:{column} misplaced suppression at {path}:1: no next declaration"}},
        {"{function}\n{#} varkle: ignore[{rule}] -- r\n\n  \n",
         {"error {path}:2:{column} misplaced suppression at {path}:2: no next declaration"}},
        {"{#} varkle: ignore[{rule}] -- a\n{#} varkle: ignore[{rule}] -- b\n{function}\n",
         {"error {path}:2:{column} duplicate suppression at {path}:2: {rule} already targets the next declaration",
          "S000001 {rule} @1:{column} -> 3:1 span 3:1-3:{end} end 3"}},
    });
}

}  // namespace
}  // namespace varkle::suppressions
