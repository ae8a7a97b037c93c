/*
 * These tests cover source_excerpt, which returns a focus line with up to one line of context on
 * each side from captured file text, and attach_sources, which adds such excerpts to a report's
 * findings. Lines are split only at line feeds, so carriage returns stay in the text and a
 * trailing feed leaves an empty last line. A line longer than 320 characters is cut to a
 * 320-character window placed by the focus column. Widths are counted in UTF-8 characters, and
 * flags record a cut on either side. The helpers flatten each excerpt into Shown values so that a
 * whole excerpt is compared with one equality.
 */
#include "report/excerpt.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report.hpp"

namespace varkle::report {
namespace {

Location at(std::string path, std::uint64_t line, std::uint64_t column) {
    Location location;
    location.path = std::move(path);
    location.line = line;
    location.column = column;
    return location;
}

// A line as (number, start column, text, cut before, cut after).
struct Shown {
    std::uint64_t line;
    // The 1-based character column where the shown text begins; it is above 1 only when the line
    // is cut before.
    std::uint64_t start;
    std::string text;
    // before and after copy truncated_before and truncated_after.
    bool before;
    bool after;
    // Defaulted equality lets EXPECT_EQ compare whole vectors of lines.
    bool operator==(const Shown&) const = default;
};

// Keeps, for each line, only the fields the tests compare. The path and the focus are checked
// separately in excerpt_of.
std::vector<Shown> shown(const SourceExcerpt& excerpt) {
    std::vector<Shown> lines;
    for (const SourceLine& line : excerpt.lines) {
        lines.push_back({line.line, line.display_start_column, line.text, line.truncated_before, line.truncated_after});
    }
    return lines;
}

// Captures the text as the single file src/a.rs and checks that the excerpt echoes the requested
// path, line and column unchanged. An empty result means no excerpt was produced.
std::vector<Shown> excerpt_of(const std::string& text, std::uint64_t line, std::uint64_t column) {
    const SourceFiles files{{"src/a.rs", text}};
    const auto excerpt = source_excerpt(files, at("src/a.rs", line, column));
    if (!excerpt) return {};
    EXPECT_EQ(excerpt->path, "src/a.rs");
    EXPECT_EQ(excerpt->focus_line, line);
    EXPECT_EQ(excerpt->focus_column, column);
    return shown(*excerpt);
}

TEST(SourceExcerpt, ShowsTheFocusLineWithOneLineOfContextInsideTheFile) {
    const std::string text = "one\ntwo\nthree\nfour\n";
    EXPECT_EQ(excerpt_of(text, 1, 1), (std::vector<Shown>{{1, 1, "one", false, false}, {2, 1, "two", false, false}}));
    EXPECT_EQ(excerpt_of(text, 3, 2), (std::vector<Shown>{{2, 1, "two", false, false},
                                                          {3, 1, "three", false, false},
                                                          {4, 1, "four", false, false}}));
    // The final line break leaves an empty fifth line.
    EXPECT_EQ(excerpt_of(text, 5, 1), (std::vector<Shown>{{4, 1, "four", false, false}, {5, 1, "", false, false}}));
    // A text without a line feed is one line; column 3 lies inside it.
    EXPECT_EQ(excerpt_of("only", 1, 3), (std::vector<Shown>{{1, 1, "only", false, false}}));
    EXPECT_EQ(excerpt_of("", 1, 1), (std::vector<Shown>{{1, 1, "", false, false}}));
}

TEST(SourceExcerpt, TwoTerminatedLinesHaveAnEmptyThirdLine) {
    EXPECT_EQ(excerpt_of("a\nb\n", 3, 1), (std::vector<Shown>{{2, 1, "b", false, false}, {3, 1, "", false, false}}));
}

TEST(SourceExcerpt, NothingForLinesOutsideTheFileOrPathsNotCaptured) {
    const SourceFiles files{{"src/a.rs", "a\nb\n"}};
    EXPECT_FALSE(source_excerpt(files, at("src/a.rs", 0, 1)));
    EXPECT_FALSE(source_excerpt(files, at("src/a.rs", 4, 1)));
    EXPECT_FALSE(source_excerpt(files, at("src/a.rs", UINT64_MAX, 1)));
    EXPECT_FALSE(source_excerpt(files, at("src/b.rs", 1, 1)));
    EXPECT_FALSE(source_excerpt(files, at("src/A.rs", 1, 1)));
}

// Only '\n' splits lines, so each '\r' stays as the last character of its line's text.
TEST(SourceExcerpt, CarriageReturnsStayInTheText) {
    EXPECT_EQ(excerpt_of("a\r\nb\r\nc", 2, 1), (std::vector<Shown>{{1, 1, "a\r", false, false},
                                                                 {2, 1, "b\r", false, false},
                                                                 {3, 1, "c", false, false}}));
    // The carriage return counts as one character: 320 characters shown, one cut off.
    const std::string long_line = std::string(320, 'x') + "\r\n";
    // 320 'x' plus '\r' is 321 characters. The window keeps the first 320 and flags a cut after;
    // the line after the feed is empty.
    EXPECT_EQ(excerpt_of(long_line, 1, 1),
              (std::vector<Shown>{{1, 1, std::string(320, 'x'), false, true}, {2, 1, "", false, false}}));
}

TEST(SourceExcerpt, LongLinesAreCutAroundTheFocusColumn) {
    // Exactly 320 characters fit with no cut. One more character sets truncated_after.
    const std::string exact(320, 'a');
    EXPECT_EQ(excerpt_of(exact, 1, 1), (std::vector<Shown>{{1, 1, exact, false, false}}));
    EXPECT_EQ(excerpt_of(exact + "b", 1, 1), (std::vector<Shown>{{1, 1, exact, false, true}}));

    std::string wide;
    for (int i = 0; i < 1000; ++i) wide += static_cast<char>('a' + i % 26);
    const std::string three = wide + "\n" + wide + "\n" + wide;
    // The focus line starts its window at column 500 - 80 = 420 and shows characters 420 to 739,
    // cut on both sides. The context lines are not shifted: they show from column 1 and are only
    // cut after.
    EXPECT_EQ(excerpt_of(three, 2, 500), (std::vector<Shown>{{1, 1, wide.substr(0, 320), false, true},
                                                             {2, 420, wide.substr(419, 320), true, true},
                                                             {3, 1, wide.substr(0, 320), false, true}}));
    // Column 990 would start the window at 910. The window is moved back so that it ends at the
    // line end: 1000 - 320 + 1 = 681, with no cut after.
    EXPECT_EQ(excerpt_of(wide, 1, 990), (std::vector<Shown>{{1, 681, wide.substr(680), true, false}}));
    // Small columns keep the start; column 0 is treated as the first character.
    EXPECT_EQ(excerpt_of(wide, 1, 80), (std::vector<Shown>{{1, 1, wide.substr(0, 320), false, true}}));
    EXPECT_EQ(excerpt_of(wide, 1, 0), (std::vector<Shown>{{1, 1, wide.substr(0, 320), false, true}}));
    // Column 82 is the first that moves the window: 82 - 80 = 2, so one character is cut before.
    EXPECT_EQ(excerpt_of(wide, 1, 82), (std::vector<Shown>{{1, 2, wide.substr(1, 320), true, true}}));
}

// Column 5000 on a 1000-character line is placed like the line's end, giving the last 320
// characters from column 681. focus_column still reports the requested 5000.
TEST(SourceExcerpt, AColumnPastTheEndOfTheLineFocusesItsEnd) {
    const std::string wide(1000, 'z');
    const SourceFiles files{{"f.py", wide}};
    const auto excerpt = source_excerpt(files, at("f.py", 1, 5000));
    ASSERT_TRUE(excerpt);
    EXPECT_EQ(excerpt->focus_column, 5000u);
    EXPECT_EQ(shown(*excerpt), (std::vector<Shown>{{1, 681, std::string(320, 'z'), true, false}}));
}

TEST(SourceExcerpt, CountsCharactersNotBytesAndNeverSplitsOne) {
    // "é" is two bytes, "€" three, "𝄞" four: 400 characters of mixed widths.
    std::string line;
    std::vector<std::string> characters;
    for (int i = 0; i < 400; ++i) {
        const char* pick[] = {"é", "€", "𝄞", "x"};
        characters.push_back(pick[i % 4]);
        line += characters.back();
    }
    auto join = [&](std::size_t from, std::size_t count) {
        std::string out;
        for (std::size_t i = from; i < from + count; ++i) out += characters[i];
        return out;
    };
    EXPECT_EQ(excerpt_of(line, 1, 1), (std::vector<Shown>{{1, 1, join(0, 320), false, true}}));
    // Column 100 starts the window at 100 - 80 = 20. The window then takes 320 whole characters,
    // beginning with character index 19.
    EXPECT_EQ(excerpt_of(line, 1, 100), (std::vector<Shown>{{1, 20, join(19, 320), true, true}}));
    // Column 400 is the line's last character, so the window starts at 400 - 320 + 1 = 81 and
    // nothing is cut after.
    EXPECT_EQ(excerpt_of(line, 1, 400), (std::vector<Shown>{{1, 81, join(80, 320), true, false}}));
    // Columns count characters too: column 3 of "é€x..." on a short line is still shown whole.
    EXPECT_EQ(excerpt_of("é€x", 1, 3), (std::vector<Shown>{{1, 1, "é€x", false, false}}));
}

// Builds a matched finding with one related symbol "s" for each related location, so both lists
// have the same length.
Finding finding_at(Location primary, std::vector<Location> related) {
    Finding finding;
    finding.location = std::move(primary);
    finding.related_symbols.assign(related.size(), "s");
    finding.related_locations = std::move(related);
    finding.evaluation.matched = true;
    return finding;
}

// Only the first five related locations are tried. omitted_related_excerpts counts every related
// location that got no excerpt: the ones past five, plus any tried one whose file was not
// captured.
TEST(AttachSources, TriesTheFirstFiveRelatedLocationsAndCountsTheRest) {
    const SourceFiles files{{"a.rs", "1\n2\n3\n4\n5\n6\n7\n8"}, {"c.rs", "c"}};
    std::vector<Location> related;
    for (std::uint64_t line = 1; line <= 7; ++line) related.push_back(at("a.rs", line, 1));
    std::vector<Location> with_missing = related;
    // b.rs is not captured, so the second related location yields no excerpt.
    with_missing[1] = at("b.rs", 1, 1);

    Report report;
    report.findings.push_back(finding_at(at("a.rs", 4, 1), related));
    report.findings.push_back(finding_at(at("missing.rs", 1, 1), with_missing));
    report.findings.push_back(finding_at(at("c.rs", 1, 1), {}));
    attach_sources(report, files);

    const Finding& all = report.findings[0];
    ASSERT_TRUE(all.source_excerpt);
    EXPECT_EQ(all.source_excerpt->focus_line, 4u);
    ASSERT_EQ(all.related_source_excerpts.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(all.related_source_excerpts[i].focus_line, i + 1);
    // Seven related locations, five excerpts, so 2 are omitted.
    EXPECT_EQ(all.omitted_related_excerpts, 2u);

    const Finding& gap = report.findings[1];
    // missing.rs is not captured, so there is no primary excerpt; the related excerpts are still
    // attached.
    EXPECT_FALSE(gap.source_excerpt);
    ASSERT_EQ(gap.related_source_excerpts.size(), 4u);
    EXPECT_EQ(gap.related_source_excerpts[1].focus_line, 3u);
    EXPECT_EQ(gap.omitted_related_excerpts, 3u);

    const Finding& alone = report.findings[2];
    ASSERT_TRUE(alone.source_excerpt);
    // With no related locations, nothing is attached and nothing is counted as omitted.
    EXPECT_TRUE(alone.related_source_excerpts.empty());
    EXPECT_EQ(alone.omitted_related_excerpts, 0u);
}

}  // namespace
}  // namespace varkle::report
