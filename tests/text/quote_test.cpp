// Hexadecimal digits and quoted texts, byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/hex.hpp"
#include "text/quote.hpp"

namespace varkle::text {
namespace {

TEST(Hex, ReadsEitherCaseAndWritesLowercase) {
    const std::pair<char, int> digits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
                                           {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1},
                                           {'\0', -1}, {'\xE6', -1}};
    for (const auto& [c, value] : digits) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(hex_value(c), value);
        EXPECT_EQ(is_hex_digit(c), value >= 0);
    }
    EXPECT_FALSE(is_hex_digit(U'\u0161'));  // its low byte is 'a'
    std::string out;
    for (unsigned char byte : {0x00, 0x0f, 0xa0, 0xff}) append_hex_byte(out, byte);
    EXPECT_EQ(out, "000fa0ff");
    out.clear();
    for (unsigned value : {0u, 0xfu, 0x10u, 0x7fu, 0xdeadbeefu}) (append_hex(out, value), out += ',');
    EXPECT_EQ(out, "0,f,10,7f,deadbeef,");
}

TEST(Quote, ControlEscapesKeepATextOnOneLine) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", R"("")"},
        {"plain \xC3\xA9", "\"plain \xC3\xA9\""},
        {"\"\\", R"("\"\\")"},
        {"\n\r\t", R"("\n\r\t")"},
        {std::string_view("\0", 1), R"("\0")"},
        {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
        {"\b\f", R"("\u{8}\u{c}")"},
        {"\xC2\x85", "\"\xC2\x85\""},  // bytes above 0x7F pass unchanged, C1 controls too
    };
    for (const auto& [text, quoted] : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(quoted_with_control_escapes(text), quoted);
    }
}

// What reaches a terminal from scanned code: no control character but tab survives, and nothing else changes.
TEST(Quote, ControlEscapesWithoutQuotesLeavePlainTextAlone) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"src/lib.rs \"x\" \\n\tok \xC3\xA9", "src/lib.rs \"x\" \\n\tok \xC3\xA9"},
        {"a\x1b]0;title\x07"
         "b",
         R"(a\u{1b}]0;title\u{7}b)"},
        {"\x1b[2J\x1b[1A", R"(\u{1b}[2J\u{1b}[1A)"},
        {"we\nird\r", R"(we\nird\r)"},
        {std::string_view("\0\x7f\x1f", 3), R"(\0\u{7f}\u{1f})"},
        // C1 controls in UTF-8 (U+0080..U+009F) as C0 ones; U+009B would start a sequence as ESC [ does.
        {"\xC2\x9B?25l", R"(\u{9b}?25l)"},
        {"\xC2\x80\xC2\x85\xC2\x9F", R"(\u{80}\u{85}\u{9f})"},
        {"\xC2\xC2\x9B\xE0\xC2\x9B", "\xC2\\u{9b}\xE0\\u{9b}"},  // after a stray lead byte
        // Printable characters beside them, and bytes that are not a C1 character's encoding, pass unchanged:
        // U+00A0, U+00A9 and U+26D4 (whose last two bytes are 9B 94), a lone 0x9B, an overlong ESC, a cut 0xC2.
        {"\xC2\xA0\xC2\xA9\xE2\x9B\x94", "\xC2\xA0\xC2\xA9\xE2\x9B\x94"},
        {"\x9B?25l\xC1\x9B\xC2", "\x9B?25l\xC1\x9B\xC2"},
        {"\xC2\x7F", "\xC2\\u{7f}"},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        std::string out = "> ";
        append_with_control_escapes(out, text);
        EXPECT_EQ(out, "> " + std::string(shown));
    }
}

TEST(Quote, QuoteEscapesOnlyBackslashAndQuote) {
    EXPECT_EQ(quoted_with_quote_escapes(""), R"("")");
    EXPECT_EQ(quoted_with_quote_escapes("a\"b\\c\n"), "\"a\\\"b\\\\c\n\"");
}

}  // namespace
}  // namespace varkle::text
