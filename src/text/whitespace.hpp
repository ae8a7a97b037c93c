#pragma once
// Unicode white space (the White_Space property). Trims stop at the first byte that does not start a
// well-formed character, so malformed text is never trimmed into.

#include <string_view>
#include <vector>

namespace varkle::text {

bool is_white_space(char32_t c);

std::string_view trim_unicode_whitespace(std::string_view text);

std::string_view trim_leading_unicode_whitespace(std::string_view text);

// The non-empty runs between white space, in order.
std::vector<std::string_view> split_unicode_whitespace(std::string_view text);

// True when the text is empty or holds only white space.
inline bool is_unicode_blank(std::string_view text) { return trim_leading_unicode_whitespace(text).empty(); }

}  // namespace varkle::text
