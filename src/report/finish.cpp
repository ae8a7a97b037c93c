// Finishing: the last step before the report is written. Everything here is deterministic: stable sorts
// by byte order, ids assigned after sorting.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "parallel/ordered_map.hpp"
#include "report/report.hpp"
#include "report/smell_results.hpp"

namespace varkle::report {

namespace {

// Checks run in a fixed precedence, so the first that applies wins: an unselected rule is
// excluded_by_group even when not implemented, and a rule that is off is disabled even when the
// scan had errors. Only a selected, implemented rule whose mode is not off can become
// incomplete_scan, which happens on any global error or when its id is in the incomplete set.
std::string rule_measurement_status(const CoverageRule& rule, bool has_global_error,
                                    const std::set<std::string, std::less<>>& incomplete_rule_ids) {
    bool not_implemented = rule.implementation == "not_implemented";
    if (!rule.selected) return "excluded_by_group";
    if (not_implemented && rule.mode == "required") return "error_required_detector_missing";
    if (not_implemented) return "not_implemented";
    if (rule.mode == "off") return "disabled";
    if (has_global_error || incomplete_rule_ids.count(rule.rule_id) != 0) return "incomplete_scan";
    return "measured_defined_scope";
}

// Strict ordering by path, line, column, symbol, rule id and finally the related-symbol list.
// Findings equal on every key keep their input order because both the run sort and the merges are
// stable.
bool finding_before(const Finding& left, const Finding& right) {
    if (left.location.path != right.location.path) return left.location.path < right.location.path;
    if (left.location.line != right.location.line) return left.location.line < right.location.line;
    if (left.location.column != right.location.column) return left.location.column < right.location.column;
    if (left.symbol != right.symbol) return left.symbol < right.symbol;
    if (left.rule_id.view() != right.rule_id.view()) return left.rule_id.view() < right.rule_id.view();
    return left.related_symbols < right.related_symbols;  // element-wise; a prefix comes first
}

// Positions sorted at once on one core; more are sorted in runs of this many on every core.
constexpr std::size_t FINDINGS_PER_SORTED_RUN = 4096;

// The positions of the findings in report order, as one stable sort gives them: runs sorted on every core, then
// neighbouring runs merged, each merge keeping the earlier run's findings first among equal ones.
std::vector<std::size_t> finding_order(const Findings& findings) {
    // Positions start as the identity 0..n-1; only positions move during sorting, and findings are
    // compared through them.
    std::vector<std::size_t> order(findings.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto before = [&findings](std::size_t left, std::size_t right) {
        return finding_before(findings[left], findings[right]);
    };
    const std::size_t count = order.size();
    auto at = [](std::vector<std::size_t>& positions, std::size_t index) {
        return positions.begin() + static_cast<std::ptrdiff_t>(index);
    };
    // Ceiling division: 10000 findings give 3 runs covering positions 0-4095, 4096-8191 and
    // 8192-9999; no findings give no runs and an empty order.
    const std::size_t runs = (count + FINDINGS_PER_SORTED_RUN - 1) / FINDINGS_PER_SORTED_RUN;
    parallel::for_each_index(runs, [&](std::size_t run) {
        const std::size_t start = run * FINDINGS_PER_SORTED_RUN;
        std::stable_sort(at(order, start), at(order, std::min(count, start + FINDINGS_PER_SORTED_RUN)), before);
    });
    std::vector<std::size_t> merged(count);
    // Each pass merges neighbouring sorted runs of `width` into runs of twice that. With 10000
    // findings the first pass merges [0,4096) with [4096,8192) and copies [8192,10000) as is,
    // since its middle equals its end. The second pass, width 8192, merges [0,8192) with
    // [8192,10000), and width 16384 ends the loop. With 4096 or fewer findings no pass runs.
    for (std::size_t width = FINDINGS_PER_SORTED_RUN; width < count; width *= 2) {
        parallel::for_each_index((count + 2 * width - 1) / (2 * width), [&](std::size_t pair) {
            const std::size_t start = pair * 2 * width;
            const std::size_t middle = std::min(count, start + width);
            const std::size_t end = std::min(count, start + 2 * width);
            // std::merge takes from the first range when elements compare equal, which keeps
            // earlier findings first.
            std::merge(at(order, start), at(order, middle), at(order, middle), at(order, end), at(merged, start),
                       before);
        });
        // Every position of `merged` was written this pass, so the swap makes it the current order
        // and leaves the old order as scratch for the next pass.
        order.swap(merged);
    }
    return order;
}

// One-based position padded to six digits: 1 gives F000001, and positions above 999999 simply get
// more digits.
std::string finding_id(std::size_t position) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "F%06zu", position);
    return digits;
}

bool is_match(SmellState state) {
    return state == SmellState::BlockingMatch || state == SmellState::IgnoredMatch || state == SmellState::ReviewMatch;
}

// Any error decides first, then blocking findings, then review signals, then ignored findings. For
// example, 0 blocking, 2 review and 3 ignored give required_checks_passed_with_review_signals.
std::string verdict(const ReportSummary& summary, bool has_errors) {
    if (has_errors) return "incomplete_due_to_errors";
    if (summary.blocking_findings > 0) return "blocked_by_required_patterns";
    if (summary.review_signals > 0) return "required_checks_passed_with_review_signals";
    if (summary.ignored_findings > 0) return "passed_with_ignored_findings";
    return "required_checks_passed";
}

}  // namespace

// The order matters: finding ids are assigned only after sorting, smell results are built from the
// sorted findings and file list, and the summary reads those smell and implementation results.
void Report::finish() {
    set_measurement_statuses();
    order_findings_and_errors();
    build_results();
    summarize();
}

void Report::set_measurement_statuses() {
    for (CoverageRow& row : coverage) {
        for (CoverageRule& rule : row.rules) {
            rule.measurement_status = rule_measurement_status(rule, has_global_error, incomplete_rule_ids);
        }
    }
}

void Report::order_findings_and_errors() {
    // Findings are large records: the sort orders positions, then each cycle of the permutation is applied in
    // place, so no finding is copied and no second array is allocated.
    std::vector<std::size_t> order = finding_order(findings);
    // Applies the permutation cycle by cycle, where order[target] names the old position whose
    // finding belongs at target. With order [2,0,1], start 0 holds f0, moves f2 to 0 and f1 to 2,
    // and stops at 1 because order[1] is 0. It then puts f0 there, giving [f2,f0,f1]. Each filled
    // slot is marked as its own index so later starts skip it.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        Finding held = std::move(findings[start]);
        std::size_t target = start;
        while (order[target] != start) {
            std::size_t source = order[target];
            findings[target] = std::move(findings[source]);
            order[target] = target;
            target = source;
        }
        findings[target] = std::move(held);
        order[target] = target;
    }
    // Ids follow report order and start at 1.
    for (std::size_t index = 0; index < findings.size(); ++index) findings[index].finding_id = finding_id(index + 1);

    // Errors with equal messages become neighbours, and unique keeps the first of each group.
    // Duplicates are therefore dropped by message alone, whatever their other fields hold.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const ReportError& left, const ReportError& right) { return left.message < right.message; });
    errors.erase(std::unique(errors.begin(), errors.end(),
                             [](const ReportError& left, const ReportError& right) {
                                 return left.message == right.message;
                             }),
                 errors.end());

    // Sorted here so that build_results can compare this list with an implementation's source
    // files.
    std::sort(scanned_files.begin(), scanned_files.end());
    std::sort(excluded_directories.begin(), excluded_directories.end());
}

void Report::build_results() {
    smell_results = build_smell_results(*this, std::nullopt);

    // Vector equality compares order too. The repository-wide results are reused only when the
    // single implementation lists exactly the scanned files in the same sorted order; otherwise
    // they are rebuilt for its files.
    bool sole_implementation_is_repository =
        implementation_scopes.size() == 1 && implementation_scopes.front().source_files == scanned_files;
    // Each implementation's results are gathered on a core of their own.
    implementation_results.assign(implementation_scopes.size(), ImplementationResult{});
    parallel::for_each_index(implementation_scopes.size(), [&](std::size_t index) {
        const input::Implementation& implementation = implementation_scopes[index];
        ImplementationResult& result = implementation_results[index];
        result.implementation_id = implementation.id;
        result.implementation_root = implementation.root;
        result.ownership = implementation.ownership;
        result.implementation_types = implementation.implementation_types;
        result.runtime_types = implementation.runtime_types;
        result.runtime_manifests = implementation.runtime_manifests;
        result.scanned_files = implementation.source_files.size();
        result.smell_results = sole_implementation_is_repository
                                   ? smell_results
                                   : build_smell_results(*this, implementation.source_files);
        result.summary = implementation_summary(result.smell_results);
    });
}

void Report::summarize() {
    ReportSummary filled;
    std::set<std::string> matched_rules;
    for (const Finding& finding : findings) {
        if (finding.blocking) ++filled.blocking_findings;
        if (finding.status == "ignored_match") ++filled.ignored_findings;
        if (finding.status == "indicator") ++filled.review_signals;
        // The set removes duplicate rule ids and leaves them sorted.
        matched_rules.insert(finding.rule_id.str());
    }
    filled.matched_rule_ids.assign(matched_rules.begin(), matched_rules.end());
    for (const SmellResult& result : smell_results) {
        if (is_match(result.state)) filled.matched_smell_ids.push_back(result.smell_id);
        if (result.state == SmellState::BlockingMatch) ++filled.blocking_smell_patterns;
        if (result.state == SmellState::ReviewMatch) ++filled.review_smell_patterns;
        if (result.state == SmellState::Error) ++filled.error_smell_patterns;
    }
    filled.verdict = verdict(filled, !errors.empty());
    filled.implementations = implementation_results.size();
    // Takes the file count of the first implementation owned as unowned_source; with none, the
    // count keeps its default.
    for (const input::Implementation& implementation : implementation_scopes) {
        if (implementation.ownership == "unowned_source") {
            filled.unowned_files = implementation.source_files.size();
            break;
        }
    }
    filled.total_smell_patterns = smell_results.size();
    filled.matched_smell_patterns = filled.matched_smell_ids.size();
    filled.total_measurements = measurements.size();
    // Measurements that did not match count as within limits.
    filled.within_pattern_limits = static_cast<std::uint64_t>(
        std::count_if(measurements.begin(), measurements.end(), [](const Measurement& m) { return !m.matched; }));
    filled.total_findings = findings.size();
    filled.matched_findings = findings.size();
    filled.error_count = errors.size();
    summary = std::move(filled);
}

// Returns 2 when any error was recorded, whatever the findings; otherwise 1 when any finding
// blocks, else 0. It reads errors and findings directly, not the summary.
std::uint8_t Report::exit() const {
    if (!errors.empty()) return 2;
    bool blocking = std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.blocking; });
    return blocking ? 1 : 0;
}

}  // namespace varkle::report
