// Line starts, line lookups and line splitting, with carriage returns and multi-byte characters.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/lines.hpp"
#include "text/utf8.hpp"

namespace varkle::text {
namespace {

TEST(LineStarts, LinesEndAtLineFeedsAndKeepCarriageReturns) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> lines;
    };
    // A line ends only at a line feed, so n line feeds give n + 1 lines, and a trailing line feed
    // yields a final empty line; a lone "\r" ends nothing and stays in its line.
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"\n", {"", ""}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a\r", "b\r", ""}},
        {"\r", {"\r"}},
        {"\n\n", {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        const LineStarts starts(c.text);
        ASSERT_EQ(starts.count(), c.lines.size());
        // Line numbers start at 1, and line_at on the raw text must match LineStarts::line for
        // each one; 0 and count() + 1 fall outside and give nullopt.
        for (std::size_t number = 1; number <= starts.count(); ++number) {
            EXPECT_EQ(starts.line(number), c.lines[number - 1]);
            EXPECT_EQ(line_at(c.text, number), c.lines[number - 1]);
        }
        EXPECT_EQ(line_at(c.text, starts.count() + 1), std::nullopt);
        EXPECT_EQ(line_at(c.text, 0), std::nullopt);
    }
}

TEST(LineStarts, PositionsCountLinesAndCharacters) {
    // Line 2 starts at byte 4 ("é" is two bytes, "\r" stays on line 1); line 3 holds a four-byte character.
    const std::string_view text = "\xC3\xA9\r\nab\n\xF0\x9F\x98\x80z";
    const LineStarts starts(text);
    struct Case {
        std::size_t offset;
        LineStarts::Position position;
    };
    const Case cases[] = {
        {0, {1, 1}},  {2, {1, 2}},  {3, {1, 3}},   // é, \r, the line feed
        {4, {2, 1}},  {6, {2, 3}},                 // a, the line feed
        {7, {3, 1}},  {11, {3, 2}}, {12, {3, 3}},  // the emoji, z, the end of the text
        {99, {3, 3}},                              // past the end: the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(starts.position(c.offset), c.position);
    }
    EXPECT_EQ(LineStarts("").position(0), (LineStarts::Position{1, 1}));
}

TEST(LineStarts, LookupStopsAtTheLastLineForHugeNumbers) {
    // A line number far past count() still gives nullopt rather than some line.
    EXPECT_EQ(line_at("a\nb", UINT64_MAX), std::nullopt);
}

// Unlike LineStarts, split_lines strips a "\r" only when a line feed follows it and drops the
// empty line after a final line feed, so "" gives no lines at all.
TEST(SplitLines, DropsCarriageReturnsBeforeLineFeedsAndAFinalEmptyLine) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"a\rb\n", {"a\rb"}},
        {"a\r", {"a\r"}},
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(split_lines(c.text), c.lines);
    }
}

}  // namespace
}  // namespace varkle::text

// The character index must agree with a plain scan everywhere, across its blocks and on ASCII-only text.
TEST(LineStarts, CharacterCountsAndOffsetsAgreeWithAScan) {
    std::string mixed;
    // Mixes ASCII with two-byte and four-byte characters so that character boundaries fall at
    // irregular byte offsets. The i % 7 test runs first, so i = 0 or 77 gives the two-byte
    // character.
    for (int i = 0; i < 300; ++i) mixed += (i % 7 == 0) ? "\xC3\xBC" : (i % 11 == 0) ? "\xF0\x9F\x98\x80" : "a";
    for (const std::string& text : {mixed, std::string(200, 'x'), mixed + "\n" + mixed, std::string()}) {
        const varkle::text::LineStarts lines(text);
        std::vector<std::size_t> starts;  // every character boundary
        for (std::size_t at = 0; at <= text.size(); ++at)
            if (at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) starts.push_back(at);
        // Strides of 5 and 13 sample range starts and ends rather than trying every pair.
        for (std::size_t b = 0; b < starts.size(); b += 5) {
            for (std::size_t e = b; e < starts.size(); e += 13) {
                const std::string_view range(text.data() + starts[b], starts[e] - starts[b]);
                ASSERT_EQ(lines.characters().char_count(starts[b], starts[e]), varkle::text::char_count(range));
                for (std::size_t index : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64},
                                          std::size_t{200}, std::size_t{1000}}) {
                    // The plain scan counts from the start of the slice, so starts[b] is added
                    // back. Indexes beyond the range's character count should give the range's
                    // end, as char_offset does.
                    ASSERT_EQ(lines.characters().char_offset(starts[b], starts[e], index),
                              starts[b] + varkle::text::char_offset(range, index))
                        << b << " " << e << " " << index;
                }
            }
        }
    }
}
