/*
 * Checks observation locations against the captured file text. The characters of each line are
 * counted on a path's first check and cached, so later checks of that path only look them up.
 */
#include "evidence/locations.hpp"

#include <string_view>

#include "text/lines.hpp"
#include "text/utf8.hpp"

namespace varkle::evidence {
namespace {

std::vector<std::uint64_t> characters_per_line(std::string_view text) {
    const text::LineStarts lines(text);
    std::vector<std::uint64_t> counts;
    counts.reserve(lines.count());
    for (std::size_t number = 1; number <= lines.count(); ++number) counts.push_back(text::char_count(lines.line(number)));
    return counts;
}

}  // namespace

bool LocationCheck::valid(const report::Location& location) {
    auto file = input_.files.find(location.path);
    if (file == input_.files.end()) return false;
    // Line and column are one-based, and a column may be one past the line's last character, so a
    // line of 3 characters accepts columns 1 to 4.
    if (location.line < 1 || location.column < 1) return false;
    auto lines = line_characters_.find(location.path);
    if (lines == line_characters_.end())
        lines = line_characters_.emplace(location.path, characters_per_line(file->second)).first;
    if (location.line > lines->second.size()) return false;
    return location.column - 1 <= lines->second[location.line - 1];
}

}  // namespace varkle::evidence
