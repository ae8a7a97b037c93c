/*
 * Formats values for the text outputs: locations as path:line:column, lists joined by a separator
 * (or shown as "-" when empty), numbered excerpt lines, and output lines with their control
 * characters escaped.
 */
#include "report/table/values.hpp"

#include "text/quote.hpp"

namespace varkle::report::table {

std::string location_text(const Location& location) {
    return location.path + ":" + std::to_string(location.line) + ":" + std::to_string(location.column);
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += separator;
        out += items[i];
    }
    return out;
}

std::string joined_or_dash(const std::vector<std::string>& items) {
    return items.empty() ? std::string("-") : joined(items, ",");
}

std::string excerpt_line(std::string_view indent, bool focus, std::uint64_t number, std::string_view text) {
    std::string digits = std::to_string(number);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), ' ');
    std::string out(indent);
    out += focus ? ">" : " ";
    out += " ";
    out += digits;
    out += " | ";
    out += text;
    return out;
}

void append_line(std::string& out, std::string_view line) {
    // Only a final CR is held back from append_with_control_escapes and put back before the line
    // feed, so a CR LF source line keeps its CR.
    const bool line_end = !line.empty() && line.back() == '\r';
    if (line_end) line.remove_suffix(1);
    text::append_with_control_escapes(out, line);
    if (line_end) out += '\r';
    out += '\n';
}

}  // namespace varkle::report::table

