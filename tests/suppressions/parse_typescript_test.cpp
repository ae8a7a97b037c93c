#include <gtest/gtest.h>

#include "suppressions/describe.hpp"

namespace varkle::suppressions {
namespace {

using testing::describe;
using testing::pack;
using testing::parse_one;
using Lines = std::vector<std::string>;

const std::vector<std::string> RULES{"typescript.long_function", "typescript.large_class"};

Lines ts(const std::string& text, const std::string& path = "a.ts") {
    return parse_one("typescript", path, text, RULES);
}

// The cases alike in every language are in parse_directives_test.cpp.
TEST(SuppressionsTypeScript, ResolvesTheDeclarationOnTheTargetLine) {
    struct Case {
        std::string path;
        std::string text;
        Lines expected;
    };
    const std::vector<Case> cases{
        // A class that opens with its decorators starts at its `class` line and covers its decorators; an arrow
        // function in a decorator's arguments is nested in it.
        {"a.ts",
         "// varkle: ignore[typescript.large_class] -- framework entity\n@Entity()\nclass User {\n  id = 1;\n}\n",
         {"S000001 typescript.large_class @1:4 -> 3:1 span 3:1-5:2 decorators 2:1 end 5"}},
        {"a.ts",
         "// varkle: ignore[typescript.large_class] -- r\n  @A({ make: () => 1 })\n  @B\n  abstract class User {}\n",
         {"S000001 typescript.large_class @1:4 -> 4:3 span 4:3-4:25 decorators 2:3 end 4 nested 1"}},
        {"a.ts",
         "// varkle: ignore[typescript.large_class] -- r\n@A() @B()\nexport abstract class User {}\n",
         {"S000001 typescript.large_class @1:4 -> 3:1 span 3:8-3:30 end 3"}},
        // A decorated method; its arrow function is nested.
        {"a.ts",
         "export class Api {\n"
         "  // varkle: ignore[typescript.long_function] -- routing table\n"
         "  @Get(\"/\")\n"
         "  async list(): Promise<void> {\n"
         "    const f = () => 1;\n"
         "  }\n"
         "}\n",
         {"S000001 typescript.long_function @2:6 -> 4:3 span 4:3-6:4 end 6 nested 1"}},
        // A call whose last argument is an arrow function opened on the line: the arrow function is the target.
        {"a.ts",
         "// varkle: ignore[typescript.long_function] -- r\nsetup(\"/\", (req) => {\n  return 1;\n});\n",
         {"S000001 typescript.long_function @1:4 -> 2:1 span 2:12-4:2 end 4"}},
        // The TSX grammar reads ".tsx" files.
        {"v.tsx",
         "// varkle: ignore[typescript.long_function] -- r\nexport function View() {\n  return <div>{1}</div>;\n}\n",
         {"S000001 typescript.long_function @1:4 -> 2:1 span 2:8-4:2 end 4"}},
        // Indented four spaces.
        {"a.ts",
         "namespace N {\n    // varkle: ignore[typescript.long_function] -- r\n    function f() {}\n}\n",
         {"S000001 typescript.long_function @2:8 -> 3:5 span 3:5-3:20 end 3"}},
        // A line that opens an `if` looks like a call to the declaration pattern but starts no declaration.
        {"a.ts",
         "function f(x: number) {\n  // varkle: ignore[typescript.long_function] -- r\n  if (x) {\n    return;\n  "
         "}\n}\n",
         {"error a.ts:2:6 misplaced suppression at a.ts:2: next declaration could not be resolved"}},
        // Not directives: template strings, block and doc comments, comments after code.
        {"a.ts",
         "const s = `\n// varkle: ignore[typescript.long_function] -- r\n`;\n/* varkle: ignore[x] */\n"
         "/** varkle: nope */\nlet y = 1; // varkle: junk\nfunction f() {}\n",
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ts(c.text, c.path), c.expected) << c.text;
}

TEST(SuppressionsTypeScript, GrammarFollowsTheFileExtension) {
    // A type assertion in TypeScript, the start of an element in TSX.
    const std::string text =
        "// varkle: ignore[typescript.long_function] -- r\nwrap(<any>function () {\n  return 1;\n});\n";
    for (const std::string path : {"a.ts", "a.mts", "a.cts"}) {
        EXPECT_EQ(ts(text, path), (Lines{"S000001 typescript.long_function @1:4 -> 2:1 span 2:11-4:2 end 4"})) << path;
    }
    EXPECT_EQ(ts(text, "a.tsx"),
              (Lines{"error a.tsx:1:4 misplaced suppression at a.tsx:1: next declaration could not be resolved"}));
}

TEST(SuppressionsTypeScript, NumbersAcceptedDirectivesAcrossFilesInPathOrder) {
    const std::string two =
        "// varkle: ignore[typescript.long_function] -- a\nfunction f() {}\n"
        "// varkle: ignore[typescript.nope] -- b\nfunction g() {}\n"
        "// varkle: ignore[typescript.long_function] -- c\r\nfunction h() {}\r\n";
    const std::string one = "interface I {\n  // varkle: ignore[typescript.long_function] -- d\n  m(): void;\n}\n";
    auto parsed =
        parse({{"b.ts", one}, {"a.ts", two}, {"c.ts", "const varkle = 'varkle:';\n"}}, pack("typescript", RULES));
    EXPECT_EQ(describe(parsed),
              (Lines{"error a.ts:3:4 unknown suppression rule at a.ts:3: typescript.nope",
                     "S000001 typescript.long_function @1:4 -> 2:1 span 2:1-2:16 end 2",
                     "S000002 typescript.long_function @5:4 -> 6:1 span 6:1-6:16 end 6",
                     "S000003 typescript.long_function @2:6 -> 3:3 span 3:3-3:12 end 3"}));
    EXPECT_EQ(parsed.directives[2].suppression.directive_location.path, "b.ts");
    EXPECT_EQ(parsed.directives[2].suppression.target_location.path, "b.ts");
}

}  // namespace
}  // namespace varkle::suppressions
