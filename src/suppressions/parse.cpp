/*
 * Directives are found in two passes. First, every file is tested in parallel for the marker word.
 * Then the marked files are read one at a time in path order by a single Run, which holds the
 * compiled patterns, the known rule ids and the declarations already targeted. Within a file,
 * comment lines are checked in order, and each accepted directive is resolved to its declaration
 * span and nested spans. Every failure along the way becomes a located error.
 */
#include "suppressions/parse.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "parallel/ordered_map.hpp"
#include "suppressions/declaration_lines.hpp"
#include "suppressions/file_lines.hpp"
#include "suppressions/language.hpp"
#include "suppressions/span_index.hpp"
#include "text/lines.hpp"
#include "text/regex.hpp"
#include "text/whitespace.hpp"

namespace varkle::suppressions {

namespace {

std::string suppression_id(std::size_t number) {
    char buffer[32];
    // Accepted directives are numbered from 1 in acceptance order, zero-padded to six digits: the
    // third one is "S000003".
    std::snprintf(buffer, sizeof buffer, "S%06zu", number);
    return buffer;
}

// A directive the patterns could not be matched on (a matching limit reached): reported rather than read as
// a directive of the wrong form or one without a next declaration.
std::string unchecked(const std::string& where, const std::string& failure) {
    return "suppression could not be checked at " + where + ": " + failure;
}

// The state of one call: everything outlives a file but not the call.
class Run {
public:
    Run(Language language, const policy::Registry& registry)
        : language_(language), directive_(directive_pattern(language), "directive regex") {
        for (const policy::Rule& rule : registry.rules) rule_ids_.insert(rule.id);
    }

    // The directives of a file that holds the marker word; no other file holds one.
    void file(const std::string& path, std::string_view text) {
        std::vector<std::string_view> lines = text::split_lines(text);
        std::set<std::uint64_t> comments = comment_lines(language_, path, text);
        // A file whose marker word lies only outside comments has no directive, so its
        // declarations are never parsed.
        if (comments.empty()) return;
        Declarations found = declarations(language_, path, text);
        // The declaration pattern is compiled at the first file that has a comment line and then
        // reused for every later file.
        if (!declaration_) declaration_ = std::make_unique<text::Regex>(std::string(policy::language_row(language_).declaration_pattern), "declaration regex");
        // The index holds references to lines and skip lines, so it must not outlive this call.
        FileIndex index{DeclarationLines(language_, *declaration_, lines, found.skip_lines), SpanIndex(found.spans)};
        for (std::uint64_t number = 1; number <= lines.size(); ++number) {
            if (comments.contains(number)) check_line(path, lines, number, index);
        }
    }

    ParsedSuppressions finish() { return std::move(result_); }

private:
    // What the directives of one file look up.
    struct FileIndex {
        DeclarationLines targets;
        SpanIndex spans;
    };

    void check_line(const std::string& path, const std::vector<std::string_view>& lines, std::uint64_t number,
                    FileIndex& index) {
        std::string_view line = lines[number - 1];
        // Only comment lines that start with the marker and hold the marker word count as
        // directives, valid or not; other comments are ignored.
        if (!mentions_marker(language_, text::trim_leading_unicode_whitespace(line))) return;
        // The column is where the marker word starts, 1-based and counted on the untrimmed line:
        // "// varkle: ..." gives column 4.
        report::Location at{path, number, line.find(MARKER_WORD) + 1};
        std::string where = path + ":" + std::to_string(number);

        // Checks run in a fixed order (form, known rule, next declaration, resolved span,
        // duplicate), and the first failure is the only error for the line.
        auto match = directive_.search(line);
        if (!match) {
            reject(unchecked(where, match.error()), at);
            return;
        }
        if (!*match) {
            reject("invalid suppression at " + where + ": expected `varkle: ignore[exact-rule-id] -- non-empty reason`",
                   at);
            return;
        }
        std::string rule_id((**match)[1]);
        std::string reason((**match)[2]);
        if (!rule_ids_.contains(rule_id)) {
            reject("unknown suppression rule at " + where + ": " + rule_id, at);
            return;
        }
        auto next = index.targets.after(number);
        if (!next) {
            reject(unchecked(where, next.error()), at);
            return;
        }
        const std::optional<Target>& target = *next;
        if (!target) {
            reject("misplaced suppression at " + where + ": no next declaration", at);
            return;
        }
        // The declaration starting on the target line at or after the target column, leftmost first; on a
        // tie the one collected first (the outer one).
        const DeclarationSpan* declaration = index.spans.first_at(target->line, target->column);
        if (declaration == nullptr) {
            reject("misplaced suppression at " + where + ": next declaration could not be resolved", at);
            return;
        }
        // Duplicates are keyed by path, target line and rule id. Directives for different rules
        // over one declaration both stand, while a second one for the same rule is rejected and
        // the first one wins.
        if (!targeted_.emplace(path, target->line, rule_id).second) {
            reject("duplicate suppression at " + where + ": " + rule_id + " already targets the next declaration", at);
            return;
        }
        ParsedSuppression accepted;
        accepted.suppression.suppression_id = suppression_id(result_.directives.size() + 1);
        accepted.suppression.rule_id = std::move(rule_id);
        accepted.suppression.reason = std::move(reason);
        accepted.suppression.directive_location = at;
        accepted.suppression.target_location = report::Location{path, target->line, target->column};
        accepted.suppression.target_end_line = declaration->end_line;
        accepted.suppression.state = "unused";
        accepted.declaration = *declaration;
        // The nested spans are copied along with the declaration, so ownership can later be
        // decided without any file state.
        accepted.nested = index.spans.nested_in(*declaration);
        result_.directives.push_back(std::move(accepted));
    }

    void reject(std::string message, const report::Location& at) {
        result_.errors.push_back(SuppressionError{std::move(message), at});
    }

    Language language_;
    text::Regex directive_;
    std::unique_ptr<text::Regex> declaration_;
    std::set<std::string> rule_ids_;
    std::set<std::tuple<std::string, std::uint64_t, std::string>> targeted_;
    ParsedSuppressions result_;
};

}  // namespace

ParsedSuppressions parse(const std::map<std::string, std::string>& files, const policy::Registry& registry) {
    // Few files mention the marker: they are found on every core, then read for directives in path order.
    using Entry = const std::pair<const std::string, std::string>*;
    std::vector<Entry> entries;
    entries.reserve(files.size());
    for (const auto& entry : files) entries.push_back(&entry);
    // The per-worker state is unused; each file yields 1 when its text holds the marker word
    // anywhere, inside a comment or not.
    const std::vector<char> marked = parallel::ordered_map<char>(entries, [] { return 0; }, [](int, Entry entry) {
        return static_cast<char>(std::string_view(entry->second).find(MARKER_WORD) != std::string_view::npos);
    });
    Run run(registry.language, registry);
    // Files are visited in map order, which is path order, and this fixes the order of directives,
    // errors and suppression ids.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (marked[i]) run.file(entries[i]->first, entries[i]->second);
    return run.finish();
}

}  // namespace varkle::suppressions
