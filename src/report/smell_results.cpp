// Smell results: one per coverage row, whole report or one implementation's files.

#include "report/smell_results.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "parallel/ordered_map.hpp"
#include "report/report.hpp"
#include "sys/internal_error.hpp"

namespace varkle::report {

namespace {

// Binary search, so `sorted` must be in ascending order for the answer to be right.
bool contains(const std::vector<std::string>& sorted, std::string_view path) {
    return std::binary_search(sorted.begin(), sorted.end(), path, std::less<>());
}

}  // namespace

// Precedence: a blocking finding wins, then review signals, then ignored findings, then
// measurement. For example, one blocking and three ignored findings give BlockingMatch.
SmellState measured_state(std::uint64_t blocking_findings, std::uint64_t ignored_findings,
                          std::uint64_t review_signals, bool measured, bool pending, bool excluded) {
    if (blocking_findings > 0) return SmellState::BlockingMatch;
    if (review_signals > 0) return SmellState::ReviewMatch;
    if (ignored_findings > 0) return SmellState::IgnoredMatch;
    if (measured) return SmellState::CheckedNoMatchInMeasuredScope;
    if (pending) return SmellState::Pending;
    if (excluded) return SmellState::Excluded;
    return SmellState::Disabled;
}

CoverageStatus measured_coverage(bool measured, bool pending, bool excluded) {
    // Measured rules alongside pending ones get a status of their own, not plain measured.
    if (measured && pending) return CoverageStatus::MeasuredWithPendingRules;
    if (measured) return CoverageStatus::MeasuredDefinedScope;
    if (pending) return CoverageStatus::Pending;
    if (excluded) return CoverageStatus::Excluded;
    return CoverageStatus::Disabled;
}

// Not-applicable outranks incomplete, and incomplete outranks every count, so a smell with an
// incomplete rule is Error even when its findings match.
SmellStatus smell_state(const SmellStateInputs& inputs) {
    if (!inputs.applicable) return {SmellState::NotApplicable, CoverageStatus::NotApplicable};
    if (inputs.incomplete) return {SmellState::Error, CoverageStatus::Incomplete};
    return {measured_state(inputs.blocking_findings, inputs.ignored_findings, inputs.review_signals,
                           inputs.measured, inputs.pending, inputs.excluded),
            measured_coverage(inputs.measured, inputs.pending, inputs.excluded)};
}

// A measurement is in scope when its own path or the path of any related location is in the file
// list.
bool measurement_in_source_files(const Measurement& measurement, const std::vector<std::string>& source_files) {
    if (contains(source_files, measurement.location.path)) return true;
    const std::vector<Location>& related = measurement.related_locations();
    return std::any_of(related.begin(), related.end(),
                       [&](const Location& location) { return contains(source_files, location.path); });
}

bool finding_in_source_files(const Finding& finding, const std::vector<std::string>& source_files) {
    if (contains(source_files, finding.location.path)) return true;
    return std::any_of(finding.related_locations.begin(), finding.related_locations.end(),
                       [&](const Location& location) { return contains(source_files, location.path); });
}

// Without a file list the whole report is in scope, so every path counts.
bool path_in_source_files(std::string_view path, const std::optional<std::vector<std::string>>& source_files) {
    return !source_files || contains(*source_files, path);
}

namespace {

// The rows that serve each smell, so that measurements and findings are grouped in one pass.
class RowsBySmell {
public:
    // A smell served by several rows lists each row index, in coverage order.
    explicit RowsBySmell(const std::vector<CoverageRow>& coverage) {
        for (std::size_t index = 0; index < coverage.size(); ++index) rows_[coverage[index].smell_id].push_back(index);
    }
    const std::vector<std::size_t>& operator[](std::string_view smell_id) const {
        auto found = rows_.find(smell_id);
        // An unknown smell gets the empty list, which callers use to skip the record.
        return found == rows_.end() ? none_ : found->second;
    }

private:
    std::map<std::string, std::vector<std::size_t>, std::less<>> rows_;
    std::vector<std::size_t> none_;
};

// What a result gathers from the findings of its smell before its counts are taken.
struct MatchedSets {
    std::set<std::string> affected_files;
    std::set<std::string> affected_symbols;
    std::set<std::string> matched_rule_ids;
};

SmellResult result_of_row(const CoverageRow& row) {
    SmellResult result;
    result.smell_id = row.smell_id;
    result.smell = row.smell;
    result.category = row.category;
    result.reference_url = row.reference_url;
    result.reference_check = reference_check();
    result.applicability = row.applicability;
    for (const CoverageRule& rule : row.rules) {
        const std::string& rule_id = rule.rule_id;
        // Measurement statuses must be set before results are built; a missing status stops the
        // program.
        if (!rule.measurement_status) internal_error("smell results follow the measurement statuses");
        const std::string& status = *rule.measurement_status;
        // A status not named in these branches leaves the rule out of every list.
        if (status == "measured_defined_scope") {
            result.measured_rule_ids.push_back(rule_id);
        } else if (status == "not_implemented") {
            result.rule_status.pending_rule_ids.push_back(rule_id);
        } else if (status == "disabled") {
            result.rule_status.disabled_rule_ids.push_back(rule_id);
        } else if (status == "excluded_by_group") {
            result.rule_status.excluded_rule_ids.push_back(rule_id);
        } else if (status == "incomplete_scan" || status == "error_required_detector_missing") {
            result.rule_status.incomplete_rule_ids.push_back(rule_id);
        }
    }
    return result;
}

void add_finding(const Finding& finding, std::size_t index,
                 const std::optional<std::vector<std::string>>& source_files, SmellResult& result,
                 MatchedSets& sets) {
    ++result.matched_findings;
    if (finding.blocking) ++result.blocking_findings;
    // These counters are kept apart from `blocking`, and the state chosen later depends on which
    // of them is nonzero.
    if (finding.status == "ignored_match") ++result.ignored_findings;
    if (finding.status == "indicator") ++result.review_signals;
    result.matched_finding_indices.push_back(index);
    sets.matched_rule_ids.insert(finding.rule_id.str());
    // A file and symbol count as affected only when the path is in scope, even though the finding
    // itself was already counted above.
    if (path_in_source_files(finding.location.path, source_files)) {
        sets.affected_files.insert(finding.location.path);
        sets.affected_symbols.insert(finding.symbol);
    }
    for (std::size_t related = 0; related < finding.related_locations.size(); ++related) {
        const Location& location = finding.related_locations[related];
        if (!path_in_source_files(location.path, source_files)) continue;
        sets.affected_files.insert(location.path);
        // A related location without a paired symbol adds its file but no symbol.
        if (related < finding.related_symbols.size()) sets.affected_symbols.insert(finding.related_symbols[related]);
    }
}

void close_result(SmellResult& result, const MatchedSets& sets) {
    SmellStatus status = smell_state(SmellStateInputs{
        result.applicability == "applicable",
        !result.rule_status.incomplete_rule_ids.empty(),
        result.blocking_findings,
        result.ignored_findings,
        result.review_signals,
        !result.measured_rule_ids.empty(),
        !result.rule_status.pending_rule_ids.empty(),
        !result.rule_status.excluded_rule_ids.empty(),
    });
    result.state = status.state;
    result.coverage_status = status.coverage;
    result.interpretation = std::string(interpretation(status.state));
    // Clamped at zero: 5 evaluated measurements and 3 matched findings give 2 within limits, while
    // 3 and 5 give 0 instead of wrapping around.
    result.within_pattern_limits =
        result.evaluated_measurements - std::min(result.evaluated_measurements, result.matched_findings);
    // The sets remove duplicates, so two findings in one file count as one affected file.
    result.affected_files = sets.affected_files.size();
    result.affected_symbols = sets.affected_symbols.size();
    result.matched_rule_ids.assign(sets.matched_rule_ids.begin(), sets.matched_rule_ids.end());
}

}  // namespace

std::vector<SmellResult> build_smell_results(const Report& report,
                                             const std::optional<std::vector<std::string>>& source_files) {
    std::vector<SmellResult> results;
    results.reserve(report.coverage.size());
    for (const CoverageRow& row : report.coverage) results.push_back(result_of_row(row));
    // Without coverage rows there is nothing to count records against.
    if (results.empty()) return results;

    // One pass over the measurements and one over the findings, each record counted for the rows of its smell.
    const RowsBySmell rows(report.coverage);
    // A rule records its measurements together, so the rows of the previous measurement's rule usually serve.
    std::optional<std::string_view> previous_rule;
    const std::vector<std::size_t>* rule_rows = nullptr;
    for (const Measurement& measurement : report.measurements) {
        // The rule's rows are looked up again only when the rule id changes between consecutive
        // measurements.
        if (!previous_rule || measurement.rule_id != *previous_rule) {
            auto rule = report.rule_metadata.find(measurement.rule_id);
            if (rule == report.rule_metadata.end()) internal_error("registered rule");
            previous_rule = measurement.rule_id;
            rule_rows = &rows[rule->second.guidance.smell_id];
        }
        const std::vector<std::size_t>& served = *rule_rows;
        if (served.empty()) continue;
        if (source_files && !measurement_in_source_files(measurement, *source_files)) continue;
        // Every row serving the smell counts the measurement, so a smell with two rows counts it
        // once in each row.
        for (std::size_t row : served) ++results[row].evaluated_measurements;
    }
    // The findings of each row in report order; then each row gathers what its findings affect on a core of its own.
    std::vector<std::vector<std::size_t>> row_findings(results.size());
    for (std::size_t index = 0; index < report.findings.size(); ++index) {
        const Finding& finding = report.findings[index];
        const std::vector<std::size_t>& served = rows[finding.smell_id];
        if (served.empty()) continue;
        if (source_files && !finding_in_source_files(finding, *source_files)) continue;
        // Indices are pushed in report order, so each row's matched indices stay in that order.
        for (std::size_t row : served) row_findings[row].push_back(index);
    }
    // Each task writes only its own row's result and sets and only reads the report, so rows can
    // be closed in parallel.
    parallel::for_each_index(results.size(), [&](std::size_t row) {
        MatchedSets sets;
        for (std::size_t index : row_findings[row])
            add_finding(report.findings[index], index, source_files, results[row], sets);
        close_result(results[row], sets);
    });
    return results;
}

ImplementationSummary implementation_summary(const std::vector<SmellResult>& results) {
    ImplementationSummary summary;
    std::uint64_t errors = 0;
    for (const SmellResult& result : results) {
        // Any other state, such as no match, pending, excluded, disabled or not applicable, adds
        // to none of these counters.
        switch (result.state) {
            case SmellState::BlockingMatch: ++summary.blocking_smell_patterns; break;
            case SmellState::ReviewMatch: ++summary.review_smell_patterns; break;
            case SmellState::IgnoredMatch: ++summary.ignored_smell_patterns; break;
            case SmellState::Error: ++errors; break;
            default: break;
        }
        if (result.state == SmellState::BlockingMatch || result.state == SmellState::IgnoredMatch ||
            result.state == SmellState::ReviewMatch) {
            summary.matched_smell_ids.push_back(result.smell_id);
        }
    }
    summary.error_smell_patterns = errors;
    // Verdict precedence: errors over blocking, blocking over review, review over ignored. For
    // example, one error smell and two blocking smells give "incomplete_due_to_errors".
    if (errors > 0) {
        summary.verdict = "incomplete_due_to_errors";
    } else if (summary.blocking_smell_patterns > 0) {
        summary.verdict = "blocked_by_required_patterns";
    } else if (summary.review_smell_patterns > 0) {
        summary.verdict = "required_checks_passed_with_review_signals";
    } else if (summary.ignored_smell_patterns > 0) {
        summary.verdict = "passed_with_ignored_findings";
    } else {
        summary.verdict = "required_checks_passed";
    }
    summary.total_smell_patterns = results.size();
    // Counts only smells in a blocking, review or ignored match state.
    summary.matched_smell_patterns = summary.matched_smell_ids.size();
    return summary;
}

}  // namespace varkle::report
