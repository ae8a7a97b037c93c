#pragma once
// Texts shown in double quotes, and texts with their control characters made visible.

#include <string>
#include <string_view>

namespace varkle::text {

// In double quotes on one line: `"`, `\`, line feed, carriage return, tab and NUL as backslash escapes
// (\" \\ \n \r \t \0), every other control character and DEL as \u{hex}, all other bytes as they are.
std::string quoted_with_control_escapes(std::string_view text);

// In double quotes with only `\` and `"` escaped by a backslash: distinct texts stay distinct.
std::string quoted_with_quote_escapes(std::string_view text);

// Appends the text with every control character but tab, and DEL, escaped as in quoted_with_control_escapes();
// all other bytes, quotes and backslashes included, as they are. Such a text can neither drive a terminal nor
// break its line.
void append_with_control_escapes(std::string& out, std::string_view text);

}  // namespace varkle::text
