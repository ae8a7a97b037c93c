#pragma once
// Texts shown in double quotes, and texts with their control characters made visible.

#include <string>
#include <string_view>

namespace varkle::text {

// In double quotes on one line: `"`, `\`, line feed, carriage return, tab and NUL as backslash escapes
// (\" \\ \n \r \t \0), every other C0 control character and DEL as \u{hex}, all other bytes as they are.
std::string quoted_with_control_escapes(std::string_view text);

// In double quotes with only `\` and `"` escaped by a backslash: distinct texts stay distinct.
std::string quoted_with_quote_escapes(std::string_view text);

// Appends the text with every C0 control character but tab, and DEL, escaped as in quoted_with_control_escapes(),
// and every C1 control (U+0080..U+009F encoded in UTF-8) as \u{hex}; all other bytes, quotes and backslashes
// included, as they are. Such a text can neither drive a terminal nor break its line. A byte that is not UTF-8
// stays as it is: a UTF-8 terminal shows it as a replacement character, never as the control of its value.
void append_with_control_escapes(std::string& out, std::string_view text);

}  // namespace varkle::text
