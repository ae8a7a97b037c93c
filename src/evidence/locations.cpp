#include "evidence/locations.hpp"

#include <algorithm>
#include <string_view>

#include "report/excerpt.hpp"

namespace varkle::evidence {
namespace {

// Unicode scalar values of valid UTF-8: every byte that does not continue a sequence starts one.
std::uint64_t characters(std::string_view text) {
    return static_cast<std::uint64_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::vector<std::uint64_t> characters_per_line(std::string_view text) {
    const std::vector<std::size_t> starts = report::line_starts(text);
    std::vector<std::uint64_t> counts;
    counts.reserve(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : text.size();
        counts.push_back(characters(text.substr(starts[i], end - starts[i])));
    }
    return counts;
}

}  // namespace

bool LocationCheck::valid(const report::Location& location) {
    auto file = input_.files.find(location.path);
    if (file == input_.files.end()) return false;
    if (location.line < 1 || location.column < 1) return false;
    auto lines = line_characters_.find(location.path);
    if (lines == line_characters_.end())
        lines = line_characters_.emplace(location.path, characters_per_line(file->second)).first;
    if (location.line > lines->second.size()) return false;
    return location.column - 1 <= lines->second[location.line - 1];
}

}  // namespace varkle::evidence
