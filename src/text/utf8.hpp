#pragma once
// Strict UTF-8 validation: no replacement characters, no overlong forms, no surrogates.

#include <string>
#include <string_view>

#include "sys/result.hpp"

namespace varkle::text {

bool valid_utf8(std::string_view bytes);

// Number of characters (code points) in valid UTF-8 text.
std::size_t char_count(std::string_view text);

}  // namespace varkle::text

namespace varkle::input {

// The bytes as text when they are valid UTF-8; otherwise "non-UTF-8 input: " and the label.
Result<std::string> text(std::string bytes, std::string_view label);

}  // namespace varkle::input
