#include "text/whitespace.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace varkle::text {

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

std::string_view trim_leading_unicode_whitespace(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(s, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        start = next;
    }
    return text.substr(static_cast<std::size_t>(start));
}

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

}  // namespace varkle::text
