// Unicode white-space trims at the edges that matter: C1 and separator characters, malformed bytes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/whitespace.hpp"

namespace varkle::text {
namespace {

TEST(UnicodeWhitespace, TrimsWhiteSpaceCharactersOnly) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
        std::string_view leading_trimmed;
    };
    const Case cases[] = {
        {"", "", ""},
        {" \t\r\n\v\f", "", ""},
        {"\xC2\x85x\xC2\x85", "x", "x\xC2\x85"},                // U+0085 NEXT LINE
        {"\xC2\xA0x\xC2\xA0", "x", "x\xC2\xA0"},                // U+00A0 NO-BREAK SPACE
        {"\xE2\x80\xA8x\xE2\x80\xA9", "x", "x\xE2\x80\xA9"},    // U+2028, U+2029 separators
        {"\xE3\x80\x80 x y \xE3\x80\x80", "x y", "x y \xE3\x80\x80"},  // U+3000 IDEOGRAPHIC SPACE
        {"\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"},  // U+200B is not
        {"\xE2\x80\x8Ex", "\xE2\x80\x8Ex", "\xE2\x80\x8Ex"},    // U+200E is not White_Space
        {" \xC3\xA9 ", "\xC3\xA9", "\xC3\xA9 "},
        // A malformed byte stops a trim: nothing past it is removed.
        {" \xFF ", "\xFF", "\xFF "},
        {" \xC2", "\xC2", "\xC2"},
        {"\xA0 x", "\xA0 x", "\xA0 x"},  // a lone continuation byte, not NBSP
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(trim_unicode_whitespace(c.text), c.trimmed);
        EXPECT_EQ(trim_leading_unicode_whitespace(c.text), c.leading_trimmed);
        EXPECT_EQ(is_unicode_blank(c.text), c.trimmed.empty());
    }
}

TEST(UnicodeWhitespace, PropertyOfSingleCharacters) {
    for (char32_t c : {U'\t', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2000', U'\u200A', U'\u2028', U'\u202F',
                       U'\u205F', U'\u3000'})
        EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U'x', U'\u200B', U'\u200E', U'\uFEFF', U'\uFFFD'})
        EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
}

TEST(UnicodeWhitespace, SplitsAtEveryRunOfWhiteSpace) {
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(split_unicode_whitespace(""), Pieces{});
    EXPECT_EQ(split_unicode_whitespace(" \n\xC2\xA0"), Pieces{});
    EXPECT_EQ(split_unicode_whitespace("\ta .\xE3\x80\x80 b\n\n\xC3\xA9"), (Pieces{"a", ".", "b", "\xC3\xA9"}));
    EXPECT_EQ(split_unicode_whitespace("x\xE2\x80\x8By z"), (Pieces{"x\xE2\x80\x8By", "z"}));  // U+200B joins
}

}  // namespace
}  // namespace varkle::text
