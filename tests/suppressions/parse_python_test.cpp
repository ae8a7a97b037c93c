#include <gtest/gtest.h>

#include "suppressions/describe.hpp"

namespace varkle::suppressions {
namespace {

using testing::parse_one;
using Lines = std::vector<std::string>;

const std::vector<std::string> RULES{"python.long_function", "python.large_class"};

Lines py(const std::string& text) { return parse_one("python", "m.py", text, RULES); }

TEST(SuppressionsPython, AcceptsDirectiveAboveDecoratedAsyncFunction) {
    std::string text =
        "import os\n"
        "\n"
        "# varkle: ignore[python.long_function] -- generated table\n"
        "@decorator\n"
        "@other(\n"
        "    1)\n"
        "async def handler(x):\n"
        "    helper = lambda y: y\n"
        "    return x\n";
    auto parsed = parse({{"m.py", text}}, testing::pack("python", RULES));
    ASSERT_EQ(parsed.directives.size(), 1u);
    const report::Suppression& s = parsed.directives[0].suppression;
    EXPECT_EQ(s.suppression_id, "S000001");
    EXPECT_EQ(s.rule_id, "python.long_function");
    EXPECT_EQ(s.reason, "generated table");
    EXPECT_EQ(s.directive_location, (report::Location{"m.py", 3, 3}));
    EXPECT_EQ(s.target_location, (report::Location{"m.py", 7, 1}));
    EXPECT_EQ(s.target_end_line, 9u);
    EXPECT_EQ(s.state, "unused");
    EXPECT_EQ(parsed.directives[0].declaration, (DeclarationSpan{7, 1, 9, 13}));
    // The lambda is a declaration of its own inside the function.
    EXPECT_EQ(parsed.directives[0].nested, (std::vector<DeclarationSpan>{{8, 14, 8, 25}}));
    EXPECT_TRUE(parsed.errors.empty());
    // CRLF line ends give the same positions.
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(py(crlf), py(text));
}

TEST(SuppressionsPython, AcceptedForms) {
    struct Case {
        std::string text;
        Lines expected;
    };
    const std::vector<Case> cases{
        // Indented, above a method.
        {"class A:\n    # varkle: ignore[python.long_function] -- r\n    def m(self):\n        pass\n",
         {"S000001 python.long_function @2:7 -> 3:5 span 3:5-4:13 end 4"}},
        // A decorated class; blank lines between are stepped over.
        {"# varkle: ignore[python.large_class] -- r\n\n@dataclass\nclass A:\n    x: int\n",
         {"S000001 python.large_class @1:3 -> 4:1 span 4:1-5:11 end 5"}},
        // Two rules stacked above one declaration.
        {"# varkle: ignore[python.large_class] -- a\n"
         "# varkle: ignore[python.long_function] -- b\nclass A:\n    x: int\n",
         {"S000001 python.large_class @1:3 -> 3:1 span 3:1-4:11 end 4",
          "S000002 python.long_function @2:3 -> 3:1 span 3:1-4:11 end 4"}},
        // A file with syntax errors still yields its comments and declarations.
        {"def broken(:\n    pass\n# varkle: ignore[python.long_function] -- r\ndef f(): pass\n",
         {"S000001 python.long_function @3:3 -> 4:1 span 4:1-4:14 end 4"}},
        // Not directives: inside a string, and after code.
        {"s = \"\"\"\n# varkle: ignore[python.long_function] -- r\n\"\"\"\n"
         "x = 1  # varkle: later\ndef f(): pass\n",
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(py(c.text), c.expected) << c.text;
}

// The cases alike in every language are in parse_directives_test.cpp.
TEST(SuppressionsPython, StatementBeforeTheDeclarationIsMisplaced) {
    EXPECT_EQ(py("# varkle: ignore[python.long_function] -- r\nx = 1\ndef f(): pass\n"),
              (Lines{"error m.py:1:3 misplaced suppression at m.py:1: no next declaration"}));
}

}  // namespace
}  // namespace varkle::suppressions
