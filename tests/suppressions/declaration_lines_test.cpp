// The next-declaration search when the declaration pattern cannot be matched on a line.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "suppressions/declaration_lines.hpp"
#include "text/regex.hpp"

namespace varkle::suppressions {
namespace {

TEST(DeclarationLines, PatternThatCannotFinishIsAFailureNotAMissingDeclaration) {
    // A pattern that backtracks exponentially on the second line, under a small match limit.
    const text::Regex declaration(R"((a+)+b)", "test regex", 1000);
    const std::string hard = std::string(24, 'a') + "c b";
    const std::vector<std::string_view> lines = {"// varkle: ignore[rust.x] -- r", hard, "aab"};
    const std::set<std::uint64_t> skip;
    DeclarationLines targets(Language::Rust, declaration, lines, skip);
    auto next = targets.after(1);
    ASSERT_FALSE(next.ok());
    EXPECT_EQ(next.error(), "match limit exceeded");
    // The failed line is not remembered as an answer: asking again fails again.
    EXPECT_FALSE(targets.after(1).ok());
    // A search starting below it still finds its declaration.
    auto below = targets.after(2);
    ASSERT_TRUE(below.ok()) << below.error();
    ASSERT_TRUE(*below);
    EXPECT_EQ((*below)->line, 3u);
}

}  // namespace
}  // namespace varkle::suppressions
