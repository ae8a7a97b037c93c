/*
 * Attaches a few lines of source to each matched finding, taken around its location and around its
 * first related locations. Line starts are computed once per file, in parallel, and only for the
 * files these findings point to. Every finding is then filled in parallel, and each one writes
 * only its own fields. A shown line is cut to a window of MAX_CHARACTERS characters that keeps the
 * focus column in view, with flags for text cut before or after. A location whose line is zero or
 * beyond the file, or whose file is absent, yields no excerpt.
 */
#include "report/excerpt.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "parallel/ordered_map.hpp"
#include "report/report.hpp"
#include "text/lines.hpp"

namespace varkle::report {
namespace {

// One shown line; `focus` is the 0-based character position that must stay visible. Counted through the line
// starts' character index, so many findings on one very long line cost no scan of it each.
SourceLine shown_line(const text::LineStarts& lines, std::size_t number, std::size_t focus) {
    const std::size_t line_begin = lines.line_begin(number);
    const std::size_t line_end = lines.line_end(number);
    const std::size_t length = lines.characters().char_count(line_begin, line_end);
    // A focus past the end of the line is pulled back to the line's length.
    focus = std::min(focus, length);
    std::size_t start = 0;
    if (length > MAX_CHARACTERS) {
        // The window starts FOCUS_LEAD characters before the focus, but no later than length minus
        // MAX_CHARACTERS, so a long line always fills the window. With a window of 100, a lead of
        // 20 and a 500-character line, focus 300 gives start 280 and focus 490 gives start 400.
        start = std::min(focus >= FOCUS_LEAD ? focus - FOCUS_LEAD : 0, length - MAX_CHARACTERS);
    }
    // Character positions are converted back to byte offsets through the character index, and the
    // substring below is then cut in bytes.
    const std::size_t begin = lines.characters().char_offset(line_begin, line_end, start);
    const std::size_t end = lines.characters().char_offset(begin, line_end, MAX_CHARACTERS);
    SourceLine shown;
    shown.line = number;
    // The displayed column is 1-based: a start of 0 shows as column 1.
    shown.display_start_column = start + 1;
    shown.text = std::string(lines.line(number).substr(begin - line_begin, end - begin));
    shown.truncated_before = start > 0;
    shown.truncated_after = start + MAX_CHARACTERS < length;
    return shown;
}

// Lines end at line feeds only: a carriage return stays part of its line.
std::optional<SourceExcerpt> excerpt_at(const text::LineStarts& lines, const Location& location) {
    // Line zero, or a line past the last one, gives no excerpt.
    if (location.line == 0 || location.line > lines.count()) return std::nullopt;
    const std::uint64_t first = location.line > CONTEXT ? location.line - CONTEXT : 1;
    const std::uint64_t last = std::min<std::uint64_t>(location.line + CONTEXT, lines.count());
    SourceExcerpt excerpt;
    excerpt.path = location.path;
    excerpt.focus_line = location.line;
    excerpt.focus_column = location.column;
    for (std::uint64_t number = first; number <= last; ++number) {
        const auto at = static_cast<std::size_t>(number);
        std::size_t focus = 0;
        // Only the focus line gets a focus. Its 1-based column becomes the column minus one,
        // capped at the line's byte length, and column 0 leaves the focus at 0.
        if (number == location.line && location.column > 0) {
            const std::size_t bytes = lines.line_end(at) - lines.line_begin(at);
            focus = static_cast<std::size_t>(std::min<std::uint64_t>(location.column - 1, bytes));
        }
        excerpt.lines.push_back(shown_line(lines, at, focus));
    }
    return excerpt;
}

}  // namespace

std::optional<SourceExcerpt> source_excerpt(const SourceFiles& files, const Location& location) {
    const auto file = files.find(location.path);
    // Computes the line starts for this one file on each call, whereas attach_sources computes
    // them once and shares them across findings.
    if (file == files.end() || location.line == 0) return std::nullopt;
    return excerpt_at(text::LineStarts(file->second), location);
}

void attach_sources(Report& report, const SourceFiles& files) {
    // Line starts are found once per file, however many findings point into it; files and then findings are
    // worked on every core, each finding filling only its own excerpts.
    std::set<std::string_view> paths;
    for (const Finding& finding : report.findings) {
        if (!finding.evaluation.matched) continue;
        paths.insert(finding.location.path);
        // Only the first MAX_RELATED_EXCERPTS related locations are shown, so only their files
        // need line starts.
        const std::size_t tried = std::min(finding.related_locations.size(), MAX_RELATED_EXCERPTS);
        for (std::size_t i = 0; i < tried; ++i) paths.insert(finding.related_locations[i].path);
    }
    std::vector<const SourceFiles::value_type*> shown;
    for (std::string_view path : paths) {
        // Paths with no matching source file are dropped here and later produce no excerpt.
        if (const auto file = files.find(std::string(path)); file != files.end()) shown.push_back(&*file);
    }
    // starts[i] is paired with shown[i] in the loop below, so the results must stay in the order
    // of shown.
    const std::vector<std::optional<text::LineStarts>> starts = parallel::ordered_map<std::optional<text::LineStarts>>(
        shown, [] { return 0; },
        [](int, const SourceFiles::value_type* file) { return std::optional<text::LineStarts>(file->second); });
    std::map<std::string_view, const text::LineStarts*> starts_of;
    // The keys are views into the sources' own paths, and the values point into starts, so both
    // must outlive the parallel loop below.
    for (std::size_t i = 0; i < shown.size(); ++i) starts_of.emplace(shown[i]->first, &*starts[i]);

    auto excerpt = [&](const Location& location) -> std::optional<SourceExcerpt> {
        const auto cached = starts_of.find(location.path);
        if (cached == starts_of.end() || location.line == 0) return std::nullopt;
        return excerpt_at(*cached->second, location);
    };
    // Each index writes only its own finding and only reads the shared maps, so findings are
    // filled concurrently.
    parallel::for_each_index(report.findings.size(), [&](std::size_t index) {
        Finding& finding = report.findings[index];
        if (!finding.evaluation.matched) return;
        finding.source_excerpt = excerpt(finding.location);
        // Cleared first so that a repeated call replaces the related excerpts instead of appending
        // to them.
        finding.related_source_excerpts.clear();
        const std::size_t tried = std::min(finding.related_locations.size(), MAX_RELATED_EXCERPTS);
        for (std::size_t i = 0; i < tried; ++i) {
            if (auto related = excerpt(finding.related_locations[i])) {
                finding.related_source_excerpts.push_back(std::move(*related));
            }
        }
        // Counts every related location that has no excerpt, both those beyond the cap and those
        // whose file or line was not found.
        finding.omitted_related_excerpts = finding.related_locations.size() - finding.related_source_excerpts.size();
    });
}

}  // namespace varkle::report
