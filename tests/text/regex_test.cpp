// The pattern wrapper: its meanings, its groups, and searches that cannot finish.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/regex.hpp"

namespace varkle::text {
namespace {

std::optional<Regex::Groups> found(const Regex& regex, std::string_view subject) {
    auto result = regex.search(subject);
    EXPECT_TRUE(result.ok()) << result.error();
    return result.ok() ? *result : std::nullopt;
}

TEST(Regex, UnicodeMeaningsAndLineFeedOnlyDot) {
    struct Case {
        std::string_view pattern;
        std::string_view subject;
        std::optional<std::string_view> match;
    };
    const Case cases[] = {
        {R"(a\sb)", "a\xC2\x85" "b", "a\xC2\x85" "b"},    // U+0085 is white space
        {R"(a\sb)", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},    // so is NBSP
        {R"(\w+)", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {R"(a.b)", "a\rb", "a\rb"},
        {R"(a.b)", "a\nb", std::nullopt},
        {R"(a$)", "a\n", std::nullopt},                   // `$` is the end of the subject only
        {R"(\xE9)", "\xFF\xC3\xA9", "\xC3\xA9"},           // malformed bytes match nothing, and fail nothing
        {R"(x)", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + ::testing::PrintToString(std::string(c.subject)));
        const auto groups = found(Regex(c.pattern, "test regex"), c.subject);
        ASSERT_EQ(groups.has_value(), c.match.has_value());
        if (groups) {
            EXPECT_EQ((*groups)[0], *c.match);
        }
    }
}

TEST(Regex, GroupsThatTookNoPartAreEmpty) {
    const Regex regex(R"((a)|(b)(c)?)", "test regex");
    const auto groups = found(regex, "xb");
    ASSERT_TRUE(groups);
    EXPECT_EQ(*groups, (Regex::Groups{"b", "", "b", ""}));
}

TEST(Regex, PatternThatDoesNotCompileIsAnInvariant) {
    try {
        Regex("(", "test regex");
        FAIL() << "compiled";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "test regex");
    }
}

TEST(Regex, ReachedMatchLimitIsAFailureNotANoMatch) {
    // Nested repetition backtracks exponentially before the `c` rules a match out at every start.
    const std::string subject = std::string(24, 'a') + "c b";
    const Regex limited(R"((a+)+b)", "test regex", 1000);
    auto result = limited.search(subject);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "match limit exceeded");
    // Within the limit the same pattern answers "no match", and a match still matches.
    auto small = limited.search("aac b");
    ASSERT_TRUE(small.ok()) << small.error();
    EXPECT_FALSE(*small);
    auto hit = limited.search("aab");
    ASSERT_TRUE(hit.ok()) << hit.error();
    ASSERT_TRUE(*hit);
    EXPECT_EQ((**hit)[0], "aab");
}

TEST(Regex, OnePatternServesManyThreads) {
    const Regex regex(R"(id=(\d+))", "test regex");
    const Regex wider(R"((x)(y)(z)(\d))", "test regex");  // more groups: a thread's match data grows
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const std::string number = std::to_string(t * 10000 + i);
                const auto groups = regex.search("key id=" + number + ";");
                if (!groups.ok() || !*groups || (**groups)[1] != number) ++wrong[t];
                const auto more = wider.search("xyz" + std::to_string(i % 10));
                if (!more.ok() || !*more || (**more)[4] != std::to_string(i % 10)) ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace varkle::text
