#pragma once
// How the text outputs render values: texts as they are, numbers in decimal, locations as path:line:column;
// and how they end their lines.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/location.hpp"

namespace varkle::report::table {

std::string location_text(const Location& location);

// The items joined by `separator`.
std::string joined(const std::vector<std::string>& items, std::string_view separator);

// The items joined by "," or "-" when there are none.
std::string joined_or_dash(const std::vector<std::string>& items);

// One shown excerpt line: `indent`, the marker (">" on the focus line, else a space), the line number
// right-aligned in six characters (longer numbers whole), " | " and the text.
std::string excerpt_line(std::string_view indent, bool focus, std::uint64_t number, std::string_view text);

// Appends one line of a text output and its line feed. A file name or a source line of the scanned code may hold
// control characters: they are shown escaped, so that they can neither drive the terminal nor split the line.
// Only a carriage return that ends the line is kept, as the end of a source line with CR LF line ends.
void append_line(std::string& out, std::string_view line);

}  // namespace varkle::report::table
