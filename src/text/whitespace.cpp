/*
 * Finds, trims and splits on Unicode White_Space, using ICU's property lookup and its UTF-8
 * stepping macros. leading_run is the shared forward scan behind the left trim, the split and the
 * blank check; the right trim steps backwards with U8_PREV. A malformed sequence comes back as a
 * negative code point and stops both scans.
 */
#include "text/whitespace.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace varkle::text {

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

namespace {

// The length of the leading run of characters that are (or, with `white` false, are not) well-formed white
// space; a malformed byte is no white space.
std::size_t leading_run(std::string_view text, bool white) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t end = 0;
    while (end < length) {
        std::int32_t next = end;
        UChar32 c = 0;
        U8_NEXT(s, next, length, c);
        // A malformed byte (c < 0) counts as not white, so a non-white run goes on through it and
        // a white run stops at it.
        if ((c >= 0 && u_isUWhiteSpace(c)) != white) break;
        end = next;
    }
    return static_cast<std::size_t>(end);
}

}  // namespace

std::string_view trim_leading_unicode_whitespace(std::string_view text) { return text.substr(leading_run(text, true)); }

std::string_view trim_unicode_whitespace(std::string_view text) {
    const std::string_view rest = trim_leading_unicode_whitespace(text);
    const auto* s = reinterpret_cast<const std::uint8_t*>(rest.data());
    std::int32_t end = static_cast<std::int32_t>(rest.size());
    while (end > 0) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(s, 0, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return rest.substr(0, static_cast<std::size_t>(end));
}

std::vector<std::string_view> split_unicode_whitespace(std::string_view text) {
    std::vector<std::string_view> pieces;
    // Each piece is a maximal non-white run, so no piece is empty; " a  b " gives "a" and "b".
    for (std::string_view rest = trim_leading_unicode_whitespace(text); !rest.empty();) {
        const std::size_t piece = leading_run(rest, false);
        pieces.push_back(rest.substr(0, piece));
        rest = trim_leading_unicode_whitespace(rest.substr(piece));
    }
    return pieces;
}

}  // namespace varkle::text
