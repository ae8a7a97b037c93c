// Encoding, decoding and counting UTF-8, malformed bytes included (validation is tested with the input digest).

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/utf8.hpp"

namespace varkle::text {
namespace {

TEST(Utf8, EncodesEveryLengthAtItsBoundaries) {
    const std::pair<char32_t, std::string_view> cases[] = {
        {0x00, std::string_view("\0", 1)}, {0x7F, "\x7F"},          {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},               {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},     {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [code_point, bytes] : cases) {
        SCOPED_TRACE(static_cast<unsigned>(code_point));
        std::string out = "x";
        append_utf8(out, code_point);
        EXPECT_EQ(out, "x" + std::string(bytes));
        std::size_t length = 0;
        EXPECT_EQ(decode_utf8(bytes, 0, &length), code_point);
        EXPECT_EQ(length, bytes.size());
    }
}

TEST(Utf8, DecodesMalformedBytesAsOneReplacementByte) {
    const std::string_view cases[] = {
        "\x80",          // continuation byte as lead
        "\xFF",          // never a lead byte
        "\xC3",          // lead at the end of the text
        "\xE2\x80",      // three-byte lead with one continuation
        "\xE2\x28\xA1",  // second byte not a continuation
        "\xF0\x90\x80",  // four-byte lead cut short
    };
    for (std::string_view bytes : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
        std::size_t length = 0;
        EXPECT_EQ(decode_utf8(bytes, 0, &length), U'\uFFFD');
        EXPECT_EQ(length, 1u);
    }
    std::size_t length = 0;
    EXPECT_EQ(decode_utf8("a\xC3\xA9", 1, &length), U'\u00E9');
    EXPECT_EQ(length, 2u);
}

TEST(Utf8, CountsAndLocatesCharacters) {
    struct Case {
        std::string_view text;
        std::size_t count;
        std::size_t offset_of_second;  // byte offset of the character at index 1
    };
    const Case cases[] = {
        {"", 0, 0},
        {"a", 1, 1},
        {"ab", 2, 1},
        {"\xC3\xA9x", 2, 2},
        {"\xE2\x80\xA8\xF0\x9F\x98\x80", 2, 3},
        {"\xF0\x9F\x98\x80", 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(char_count(c.text), c.count);
        EXPECT_EQ(char_offset(c.text, 0), 0u);
        EXPECT_EQ(char_offset(c.text, 1), c.offset_of_second);
        EXPECT_EQ(char_offset(c.text, 99), c.text.size());
    }
    EXPECT_TRUE(continues_character('\x80'));
    EXPECT_TRUE(continues_character('\xBF'));
    EXPECT_FALSE(continues_character('\xC3'));
    EXPECT_FALSE(continues_character('a'));
}

}  // namespace
}  // namespace varkle::text
