#include "report/excerpt.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include <string_view>

#include "report/report.hpp"
#include "text/lines.hpp"
#include "text/utf8.hpp"

namespace varkle::report {
namespace {

// One shown line; `focus` is the 0-based character position that must stay visible.
SourceLine shown_line(std::string_view line, std::uint64_t number, std::size_t focus) {
    const std::size_t length = text::char_count(line);
    focus = std::min(focus, length);
    std::size_t start = 0;
    if (length > MAX_CHARACTERS) {
        start = std::min(focus >= FOCUS_LEAD ? focus - FOCUS_LEAD : 0, length - MAX_CHARACTERS);
    }
    const std::size_t begin = text::char_offset(line, start);
    const std::string_view rest = line.substr(begin);
    const std::size_t end = text::char_offset(rest, MAX_CHARACTERS);
    SourceLine shown;
    shown.line = number;
    shown.display_start_column = start + 1;
    shown.text = std::string(rest.substr(0, end));
    shown.truncated_before = start > 0;
    shown.truncated_after = start + MAX_CHARACTERS < length;
    return shown;
}

// Lines end at line feeds only: a carriage return stays part of its line.
std::optional<SourceExcerpt> excerpt_at(const text::LineStarts& lines, const Location& location) {
    if (location.line == 0 || location.line > lines.count()) return std::nullopt;
    const std::uint64_t first = location.line > CONTEXT ? location.line - CONTEXT : 1;
    const std::uint64_t last = std::min<std::uint64_t>(location.line + CONTEXT, lines.count());
    SourceExcerpt excerpt;
    excerpt.path = location.path;
    excerpt.focus_line = location.line;
    excerpt.focus_column = location.column;
    for (std::uint64_t number = first; number <= last; ++number) {
        const std::string_view line = lines.line(static_cast<std::size_t>(number));
        std::size_t focus = 0;
        if (number == location.line && location.column > 0) {
            focus = static_cast<std::size_t>(std::min<std::uint64_t>(location.column - 1, line.size()));
        }
        excerpt.lines.push_back(shown_line(line, number, focus));
    }
    return excerpt;
}

}  // namespace

std::optional<SourceExcerpt> source_excerpt(const SourceFiles& files, const Location& location) {
    const auto file = files.find(location.path);
    if (file == files.end() || location.line == 0) return std::nullopt;
    return excerpt_at(text::LineStarts(file->second), location);
}

void attach_sources(Report& report, const SourceFiles& files) {
    // Line starts are found once per file, however many findings point into it.
    std::map<std::string, text::LineStarts, std::less<>> starts_of;
    auto excerpt = [&](const Location& location) -> std::optional<SourceExcerpt> {
        const auto file = files.find(location.path);
        if (file == files.end() || location.line == 0) return std::nullopt;
        auto cached = starts_of.find(location.path);
        if (cached == starts_of.end()) cached = starts_of.emplace(location.path, file->second).first;
        return excerpt_at(cached->second, location);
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
