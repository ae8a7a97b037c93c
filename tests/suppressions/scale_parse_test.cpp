/*
 * Runs parse_one on very large inputs and compares its output line by line with expectations built
 * alongside the input text. The first test stacks 3000 directives that end at a statement, so
 * every one is misplaced. It then stacks 3000 more, broken by a blank line and an attribute, above
 * one function, where only the first directive for each rule is accepted. The second test repeats
 * 2000 Python class blocks, each with a class-level and a method-level directive, and checks their
 * ids, spans and nesting counts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "suppressions/describe.hpp"

namespace varkle::suppressions {
namespace {

using testing::parse_one;
using Lines = std::vector<std::string>;

// Pads the number to six digits after "S", so 1 gives "S000001" and 4001 gives "S004001".
std::string id(std::size_t number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "S%06zu", number);
    return buffer;
}

TEST(SuppressionsScale, LongStacksOfDirectiveLines) {
    const int stack = 3000;
    const std::vector<std::string> rules{"rust.function_lines", "rust.large_type"};
    std::string text;
    Lines errors;
    std::size_t line = 0;
    // Returns the 1-based number of the line just appended, so the first call returns 1.
    auto add = [&](const std::string& content) {
        text += content + "\n";
        return ++line;
    };
    // A stack that a statement ends: every directive in it is misplaced.
    for (int i = 0; i < stack; ++i) {
        // Rules alternate by parity. Column 4 is where "varkle" starts after "// ".
        std::size_t at = add("// varkle: ignore[" + rules[i % 2] + "] -- r");
        errors.push_back("error src/lib.rs:" + std::to_string(at) + ":4 misplaced suppression at src/lib.rs:" +
                         std::to_string(at) + ": no next declaration");
    }
    add("const X: u8 = 1;");
    // A stack with a blank line and an attribute in it, above a function: the first directive of each rule
    // is accepted, every later one is a duplicate.
    std::size_t first = line + 1;
    // The blank line goes in at i == 1500 and the attribute at i == 1000, so directives 0 and 1
    // sit on lines first and first + 1. The expected results show that neither break ends the
    // stack.
    for (int i = 0; i < stack; ++i) {
        if (i == stack / 2) add("");
        if (i == stack / 3) add("#[inline]");
        std::size_t at = add("    // varkle: ignore[" + rules[i % 2] + "] -- r");
        // Directives 0 and 1 claim both rules. Every later one repeats a rule, and its column 8 is
        // past four spaces and "// ".
        if (i >= 2) {
            errors.push_back("error src/lib.rs:" + std::to_string(at) + ":8 duplicate suppression at src/lib.rs:" +
                             std::to_string(at) + ": " + rules[i % 2] + " already targets the next declaration");
        }
    }
    std::string target = std::to_string(add("fn main() {}"));
    Lines expected = errors;
    // "fn main() {}" is 12 characters long, so the span runs from column 1 to column 13 on its
    // line.
    expected.push_back("S000001 rust.function_lines @" + std::to_string(first) + ":8 -> " + target + ":1 span " +
                       target + ":1-" + target + ":13 end " + target);
    expected.push_back("S000002 rust.large_type @" + std::to_string(first + 1) + ":8 -> " + target + ":1 span " +
                       target + ":1-" + target + ":13 end " + target);
    EXPECT_EQ(parse_one("rust", "src/lib.rs", text, rules), expected);
}

TEST(SuppressionsScale, ManyDeclarationsEachWithDirectives) {
    const std::size_t blocks = 2000;
    std::string text;
    Lines expected;
    for (std::size_t i = 0; i < blocks; ++i) {
        std::size_t b = 5 * i;
        text += "# varkle: ignore[t.large] -- r\n"
                "class C" + std::to_string(i) + ":\n"
                "    # varkle: ignore[t.long] -- r\n"
                "    def m(self):\n"
                "        return lambda y: y\n";
        auto n = [&](std::size_t offset) { return std::to_string(b + offset); };
        // The class holds the method and its lambda; the method holds the lambda.
        expected.push_back(id(2 * i + 1) + " t.large @" + n(1) + ":3 -> " + n(2) + ":1 span " + n(2) + ":1-" + n(5) +
                           ":27 end " + n(5) + " nested 2");
        expected.push_back(id(2 * i + 2) + " t.long @" + n(3) + ":7 -> " + n(4) + ":5 span " + n(4) + ":5-" + n(5) +
                           ":27 end " + n(5) + " nested 1");
    }
    EXPECT_EQ(parse_one("python", "m.py", text, {"t.large", "t.long"}), expected);
}

}  // namespace
}  // namespace varkle::suppressions
