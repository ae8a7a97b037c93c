/*
 * Turns a byte offset into a one-based line, counted by the line feeds before it, and a one-based
 * column counted in characters.
 */
#include "collectors/common/location_at.hpp"

#include <algorithm>
#include <string>

#include "text/utf8.hpp"

namespace varkle::collectors::common {

report::Location location_at(std::string_view path, std::string_view text, std::size_t offset) {
    std::string_view before = text.substr(0, offset);
    auto line_feeds = static_cast<std::uint64_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t line_start = before.rfind('\n');
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    return report::Location{std::string(path), line_feeds + 1, text::char_count(before.substr(line_start)) + 1};
}

}  // namespace varkle::collectors::common
