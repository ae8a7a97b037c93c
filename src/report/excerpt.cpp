#include "report/excerpt.hpp"

#include <algorithm>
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

}  // namespace

std::optional<SourceExcerpt> source_excerpt(const SourceFiles& files, const Location& location) {
    const auto file = files.find(location.path);
    if (file == files.end() || location.line == 0) return std::nullopt;
    const std::string_view text = file->second;

    // Lines end at line feeds only; a carriage return stays part of its line.
    const std::uint64_t first = location.line > CONTEXT ? location.line - CONTEXT : 1;
    std::size_t at = 0;
    for (std::uint64_t number = 1; number < first; ++number) {
        const std::size_t feed = text.find('\n', at);
        if (feed == std::string_view::npos) return std::nullopt;
        at = feed + 1;
    }

    SourceExcerpt excerpt;
    excerpt.path = location.path;
    excerpt.focus_line = location.line;
    excerpt.focus_column = location.column;
    for (std::uint64_t number = first; number - location.line <= CONTEXT || number < location.line; ++number) {
        const std::size_t feed = text.find('\n', at);
        const std::string_view line = text.substr(at, feed == std::string_view::npos ? feed : feed - at);
        std::size_t focus = 0;
        if (number == location.line && location.column > 0) {
            focus = static_cast<std::size_t>(std::min<std::uint64_t>(location.column - 1, line.size()));
        }
        excerpt.lines.push_back(shown_line(line, number, focus));
        if (feed == std::string_view::npos) break;
        at = feed + 1;
    }
    if (excerpt.lines.back().line < location.line) return std::nullopt;
    return excerpt;
}

void attach_sources(Report& report, const SourceFiles& files) {
    for (Finding& finding : report.findings) {
        if (!finding.evaluation.matched) continue;
        finding.source_excerpt = source_excerpt(files, finding.location);
        finding.related_source_excerpts.clear();
        const std::size_t tried = std::min(finding.related_locations.size(), MAX_RELATED_EXCERPTS);
        for (std::size_t i = 0; i < tried; ++i) {
            if (auto related = source_excerpt(files, finding.related_locations[i])) {
                finding.related_source_excerpts.push_back(std::move(*related));
            }
        }
        finding.omitted_related_excerpts = finding.related_locations.size() - finding.related_source_excerpts.size();
    }
}

}  // namespace varkle::report
