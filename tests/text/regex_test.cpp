// The pattern wrapper: its meanings, its groups, and searches that cannot finish.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sys/internal_error.hpp"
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
        {R"(a\sb)",
         "a\xC2\x85"
         "b",
         "a\xC2\x85"
         "b"},  // U+0085 is white space
        {R"(a\sb)",
         "a\xC2\xA0"
         "b",
         "a\xC2\xA0"
         "b"},  // so is NBSP
        {R"(\w+)", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {R"(a.b)", "a\rb", "a\rb"},
        {R"(a.b)", "a\nb", std::nullopt},
        {R"(a$)", "a\n", std::nullopt},           // `$` is the end of the subject only
        {R"(\xE9)", "\xFF\xC3\xA9", "\xC3\xA9"},  // malformed bytes match nothing, and fail nothing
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
    // Iteration stops at the failed search and reports it.
    auto every = limited.find_all("aab " + subject);
    ASSERT_FALSE(every.ok());
    EXPECT_EQ(every.error(), "match limit exceeded");
}

TEST(Regex, ASearchTooDeepForTheCompiledCodeIsAnsweredByTheInterpreter) {
    // Every repetition of the group keeps a frame on the compiled code's small fixed stack; the interpreter
    // keeps its frames on the heap and finishes.
    const std::string subject = std::string(200000, 'a') + "c";
    const Regex deep(R"((a|b)*c)", "test regex");
    auto found = deep.search(subject);
    ASSERT_TRUE(found.ok()) << found.error();
    ASSERT_TRUE(*found);
    EXPECT_EQ((**found)[0].size(), subject.size());
    std::size_t matches = 0;
    auto every = deep.for_each_match(subject + " " + subject, [&](const RegexMatch&) { ++matches; });
    ASSERT_TRUE(every.ok()) << every.error();
    EXPECT_EQ(matches, 2u);
}

TEST(Regex, OnePatternServesManyThreads) {
    const Regex regex(R"(id=(\d+))", "test regex");
    const Regex wider(R"((x)(y)(z)(\d))", "test regex");  // more groups: a thread's match data grows
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // The groups are views into the subject, which must outlive them.
                const std::string number = std::to_string(t * 10000 + i);
                const std::string keyed = "key id=" + number + ";";
                const auto groups = regex.search(keyed);
                if (!groups.ok() || !*groups || (**groups)[1] != number) ++wrong[t];
                const std::string digit = std::to_string(i % 10);
                const std::string letters = "xyz" + digit;
                const auto more = wider.search(letters);
                if (!more.ok() || !*more || (**more)[4] != digit) ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

std::vector<std::string> all(const Regex& regex, std::string_view subject) {
    std::vector<std::string> texts;
    auto matches = regex.find_all(subject);
    EXPECT_TRUE(matches.ok()) << matches.error();
    if (matches.ok())
        for (const RegexMatch& m : *matches) texts.emplace_back(m.text(subject, 0));
    return texts;
}

TEST(Regex, EveryMatchOfAValidAndOfAMalformedSubject) {
    // A valid subject is searched without the per-search check; malformed bytes still match nothing.
    const Regex word(R"(\b\w+\b)", "test regex");
    using Texts = std::vector<std::string>;
    EXPECT_EQ(all(word, "ab \xC3\xA9t\xC3\xA9 cd"), (Texts{"ab", "\xC3\xA9t\xC3\xA9", "cd"}));
    EXPECT_EQ(all(word,
                  "ab\xFF\xC3\xA9t\xC3\xA9 c\xC3"
                  "d"),
              (Texts{"ab", "\xC3\xA9t\xC3\xA9", "c", "d"}));
}

bool matches(std::string_view pattern, std::string_view subject) {
    return found(Regex(pattern, "test pattern"), subject).has_value();
}

std::optional<RegexMatch> at(const Regex& regex, std::string_view subject, std::size_t from) {
    auto result = regex.find_at(subject, from);
    EXPECT_TRUE(result.ok()) << result.error();
    return result.ok() ? *result : std::nullopt;
}

TEST(Regex, ClassesAndBoundariesFollowUnicode) {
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

TEST(Regex, LeftmostFirstNonOverlappingLeftToRight) {
    Regex alternation("a|ab", "alternation");
    EXPECT_EQ(all(alternation, "abab"), (std::vector<std::string>{"a", "a"}));
    Regex greedy("a+", "greedy");
    EXPECT_EQ(all(greedy, "aaxaaa"), (std::vector<std::string>{"aa", "aaa"}));
    Regex overlapping("aa", "overlapping");
    EXPECT_EQ(all(overlapping, "aaaaa"), (std::vector<std::string>{"aa", "aa"}));
    // An empty match right where the previous one ended is skipped; others are kept, one character apart.
    Regex empty("a*", "empty");
    std::vector<std::size_t> starts;
    auto empties = empty.find_all("baaé");
    ASSERT_TRUE(empties.ok());
    for (const RegexMatch& m : *empties) starts.push_back(m.start());
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 1, 5}));
    // Valid and malformed subjects iterate alike: malformed bytes match nothing, the text around them still does.
    Regex word(R"(\w+)", "word run");
    EXPECT_EQ(all(word, "ab é_1 c"), (std::vector<std::string>{"ab", "é_1", "c"}));
    EXPECT_EQ(all(word, "ab \xFF\xC3 é_1\xFF" "c"), (std::vector<std::string>{"ab", "é_1", "c"}));
}

TEST(Regex, SpansAndLookBehindBeforeTheStart) {
    Regex groups("(a)|(b)", "groups");
    auto match = at(groups, "xb", 0);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->start(), 1u);
    EXPECT_FALSE(match->groups[1].matched);
    EXPECT_EQ(match->text("xb", 1), "");
    EXPECT_EQ(match->text("xb", 2), "b");
    // The text before the start offset still decides a boundary.
    Regex word(R"(\bif)", "boundary");
    EXPECT_FALSE(at(word, "xif", 1));
    EXPECT_TRUE(at(word, "-if", 1));
}

TEST(Regex, ConstructsWithoutAUnicodeSpellingAreDefects) {
    EXPECT_THROW(Regex(R"([\W])", "negated word class inside a class"), InternalError);
    EXPECT_THROW(Regex(R"(\Qa\E)", "quoting"), InternalError);
    EXPECT_EQ(unicode_pattern(R"([[:alpha:]\s])"), R"([[:alpha:]\p{White_Space}])");
}

}  // namespace
}  // namespace varkle::text
