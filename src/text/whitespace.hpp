#pragma once
// Unicode white space (the White_Space property) at the ends of valid UTF-8 text.

#include <string_view>

namespace varkle::text {

std::string_view trim_unicode_whitespace(std::string_view text);

}  // namespace varkle::text
