#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "text/unicode_regex.hpp"

namespace varkle::text {
namespace {

std::vector<std::string> all(const UnicodeRegex& regex, std::string_view subject) {
    std::vector<std::string> found;
    for (const RegexMatch& m : regex.find_all(subject)) found.emplace_back(m.text(subject, 0));
    return found;
}

bool matches(std::string_view pattern, std::string_view subject) {
    UnicodeRegex regex(pattern, "test pattern");
    return regex.find_at(subject, 0).has_value();
}

TEST(UnicodeRegex, ClassesAndBoundariesFollowUnicode) {
    struct Case {
        const char* pattern;
        std::string subject;
        bool matched;
    };
    const Case cases[] = {
        // \s is White_Space: NEL, NBSP, line and paragraph separators, ideographic space; not U+180E or
        // the zero-width space.
        {R"(^\s$)", "\u0085", true},
        {R"(^\s$)", "\u00a0", true},
        {R"(^\s$)", "\u2028", true},
        {R"(^\s$)", "\u2029", true},
        {R"(^\s$)", "\u3000", true},
        {R"(^\s$)", "\v", true},
        {R"(^\s$)", "\u180e", false},
        {R"(^\s$)", "\u200b", false},
        {R"(^\S$)", "\u180e", true},
        {R"(^[\s,]+$)", ",\u00a0,", true},
        {R"(^[^\s]$)", "\u00a0", false},
        // \d is every decimal digit.
        {R"(^\d\d$)", "\u0663\uff17", true},
        {R"(^\d$)", "\u00b2", false},  // superscript two is no decimal digit
        // \b between word characters (letters, marks, digits, connectors, joiners) and the rest.
        {R"(\bif\b)", "éif", false},
        {R"(\bif\b)", "x\u200bif", true},
        {R"(\bif\b)", "x\u200dif", false},  // a joiner is a word character
        {R"(\bif\b)", "if\u0301", false},   // so is a combining mark
        {R"(\bif\b)", "\u203fif", false},   // and connector punctuation
        {R"(\bif\b)", "(if)", true},
        {R"(\Bf)", "if", true},
        {R"(^\w+$)", "naïve_٣", true},
        {R"(^\W$)", "\u200b", true},
        // `$` is the end of the text only, unless multi-line mode asks for line ends.
        {R"(a$)", "a\n", false},
        {R"((?m)a$)", "a\nb", true},
        {R"(^a.b$)", "a\nb", false},
        {R"(^a.b$)", "a\rb", true},
        // Inside a class \b is a backspace.
        {R"(^[\b]$)", "\b", true},
    };
    for (const Case& c : cases) EXPECT_EQ(matches(c.pattern, c.subject), c.matched) << c.pattern << " on " << c.subject;
}

TEST(UnicodeRegex, LeftmostFirstNonOverlappingLeftToRight) {
    UnicodeRegex alternation("a|ab", "alternation");
    EXPECT_EQ(all(alternation, "abab"), (std::vector<std::string>{"a", "a"}));
    UnicodeRegex greedy("a+", "greedy");
    EXPECT_EQ(all(greedy, "aaxaaa"), (std::vector<std::string>{"aa", "aaa"}));
    UnicodeRegex overlapping("aa", "overlapping");
    EXPECT_EQ(all(overlapping, "aaaaa"), (std::vector<std::string>{"aa", "aa"}));
    // An empty match right where the previous one ended is skipped; others are kept, one character apart.
    UnicodeRegex empty("a*", "empty");
    std::vector<std::size_t> starts;
    for (const RegexMatch& m : empty.find_all("baaé")) starts.push_back(m.start());
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 1, 5}));
}

TEST(UnicodeRegex, GroupsLookBehindAndExtendedMode) {
    UnicodeRegex groups("(a)|(b)", "groups");
    auto found = groups.find_at("xb", 0);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->groups[1].matched);
    EXPECT_EQ(found->text("xb", 1), "");
    EXPECT_EQ(found->text("xb", 2), "b");
    // The text before the start offset still decides a boundary.
    UnicodeRegex word(R"(\bif)", "boundary");
    EXPECT_FALSE(word.find_at("xif", 1));
    EXPECT_TRUE(word.find_at("-if", 1));
    UnicodeRegex extended("a \\s* # a comment with [ and \\b\n b", "extended", RegexOptions{.extended = true});
    EXPECT_EQ(all(extended, "a \u00a0b ab"), (std::vector<std::string>{"a \u00a0b", "ab"}));
}

TEST(UnicodeRegex, InvalidPatternsAreDefects) {
    EXPECT_THROW(UnicodeRegex("(", "unbalanced"), std::logic_error);
    EXPECT_THROW(UnicodeRegex(R"([\W])", "negated word class inside a class"), std::logic_error);
}

// One compiled pattern, many threads: match data is per thread.
TEST(UnicodeRegex, SharedAcrossThreads) {
    static const UnicodeRegex name("[A-Za-z_][A-Za-z0-9_]*", "name");
    std::vector<std::thread> threads;
    std::vector<std::size_t> counts(8);
    for (std::size_t t = 0; t < counts.size(); ++t)
        threads.emplace_back([&, t] {
            std::string text;
            for (int i = 0; i < 2000; ++i) text += "ab" + std::to_string(i) + " 9 ";
            counts[t] = name.find_all(text).size();
        });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t count : counts) EXPECT_EQ(count, 2000u);
}

}  // namespace
}  // namespace varkle::text
