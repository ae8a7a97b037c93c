#include "report/excerpt.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include <string_view>

#include "report/report.hpp"

namespace varkle::report {
namespace {

// Every byte that is not a UTF-8 continuation byte starts a character.
bool starts_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

std::size_t character_count(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), starts_character));
}

// Byte offset of the character at position `index` (the text's size when the text has fewer characters).
std::size_t byte_offset(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!starts_character(text[at])) continue;
        if (seen == index) return at;
        ++seen;
    }
    return text.size();
}

// One shown line; `focus` is the 0-based character position that must stay visible.
SourceLine shown_line(std::string_view line, std::uint64_t number, std::size_t focus) {
    const std::size_t length = character_count(line);
    focus = std::min(focus, length);
    std::size_t start = 0;
    if (length > MAX_CHARACTERS) {
        start = std::min(focus >= FOCUS_LEAD ? focus - FOCUS_LEAD : 0, length - MAX_CHARACTERS);
    }
    const std::size_t begin = byte_offset(line, start);
    const std::string_view rest = line.substr(begin);
    const std::size_t end = byte_offset(rest, MAX_CHARACTERS);
    SourceLine shown;
    shown.line = number;
    shown.display_start_column = start + 1;
    shown.text = std::string(rest.substr(0, end));
    shown.truncated_before = start > 0;
    shown.truncated_after = start + MAX_CHARACTERS < length;
    return shown;
}

std::optional<SourceExcerpt> excerpt_at(std::string_view text, const std::vector<std::size_t>& starts,
                                        const Location& location) {
    if (location.line == 0 || location.line > starts.size()) return std::nullopt;
    const std::uint64_t first = location.line > CONTEXT ? location.line - CONTEXT : 1;
    const std::uint64_t last = std::min<std::uint64_t>(location.line + CONTEXT, starts.size());
    SourceExcerpt excerpt;
    excerpt.path = location.path;
    excerpt.focus_line = location.line;
    excerpt.focus_column = location.column;
    for (std::uint64_t number = first; number <= last; ++number) {
        const std::size_t at = starts[number - 1];
        const std::size_t end = number < starts.size() ? starts[number] - 1 : text.size();
        const std::string_view line = text.substr(at, end - at);
        std::size_t focus = 0;
        if (number == location.line && location.column > 0) {
            focus = static_cast<std::size_t>(std::min<std::uint64_t>(location.column - 1, line.size()));
        }
        excerpt.lines.push_back(shown_line(line, number, focus));
    }
    return excerpt;
}

}  // namespace

std::vector<std::size_t> line_starts(std::string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        starts.push_back(at + 1);
    return starts;
}

std::optional<SourceExcerpt> source_excerpt(const SourceFiles& files, const Location& location) {
    const auto file = files.find(location.path);
    if (file == files.end() || location.line == 0) return std::nullopt;
    return excerpt_at(file->second, line_starts(file->second), location);
}

void attach_sources(Report& report, const SourceFiles& files) {
    // Line starts are found once per file, however many findings point into it.
    std::map<std::string, std::vector<std::size_t>, std::less<>> starts_of;
    auto excerpt = [&](const Location& location) -> std::optional<SourceExcerpt> {
        const auto file = files.find(location.path);
        if (file == files.end() || location.line == 0) return std::nullopt;
        auto cached = starts_of.find(location.path);
        if (cached == starts_of.end()) cached = starts_of.emplace(location.path, line_starts(file->second)).first;
        return excerpt_at(file->second, cached->second, location);
    };
    for (Finding& finding : report.findings) {
        if (!finding.evaluation.matched) continue;
        finding.source_excerpt = excerpt(finding.location);
        finding.related_source_excerpts.clear();
        const std::size_t tried = std::min(finding.related_locations.size(), MAX_RELATED_EXCERPTS);
        for (std::size_t i = 0; i < tried; ++i) {
            if (auto related = excerpt(finding.related_locations[i])) {
                finding.related_source_excerpts.push_back(std::move(*related));
            }
        }
        finding.omitted_related_excerpts = finding.related_locations.size() - finding.related_source_excerpts.size();
    }
}

}  // namespace varkle::report
