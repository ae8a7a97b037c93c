#pragma once
// Texts shown in double quotes.

#include <string>
#include <string_view>

namespace varkle::text {

// In double quotes on one line: `"`, `\`, line feed, carriage return, tab and NUL as backslash escapes
// (\" \\ \n \r \t \0), every other control character and DEL as \u{hex}, all other bytes as they are.
std::string quoted_with_control_escapes(std::string_view text);

// In double quotes with only `\` and `"` escaped by a backslash: distinct texts stay distinct.
std::string quoted_with_quote_escapes(std::string_view text);

}  // namespace varkle::text
