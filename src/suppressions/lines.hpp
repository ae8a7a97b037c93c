#pragma once
// Line handling shared by the directive checks: splitting a file into lines and Unicode white space.

#include <string_view>
#include <vector>

namespace varkle::suppressions {

// Split at every line feed; a carriage return just before a line feed is dropped, and a final line feed
// starts no further line. The views point into `text`.
std::vector<std::string_view> split_lines(std::string_view text);

// The line without its leading Unicode white space.
std::string_view trim_leading_white_space(std::string_view line);

// True when the line is empty or holds only Unicode white space.
inline bool is_blank(std::string_view line) { return trim_leading_white_space(line).empty(); }

}  // namespace varkle::suppressions
