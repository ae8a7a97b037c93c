/*
 * Splits lines and trims leading white space as views into the text, with no copies.
 */
#include "suppressions/lines.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace varkle::suppressions {

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::size_t end = feed;
        // Only a carriage return inside this line is dropped: "a\r\n" gives "a", and the end >
        // start test keeps an empty line from reading the byte before it.
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = feed + 1;
    }
    return lines;
}

std::string_view trim_leading_white_space(std::string_view line) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
    const auto length = static_cast<std::int32_t>(line.size());
    std::int32_t offset = 0;
    while (offset < length) {
        std::int32_t next = offset;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // A malformed UTF-8 sequence gives a negative code point and stops trimming, just as the
        // first non-white-space character does.
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        offset = next;
    }
    return line.substr(static_cast<std::size_t>(offset));
}

}  // namespace varkle::suppressions
