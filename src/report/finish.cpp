// Finishing: the last step before the report is written. Everything here is deterministic: stable sorts
// by byte order, ids assigned after sorting.

#include <algorithm>
#include <cstdio>
#include <set>

#include "report/report.hpp"
#include "report/smell_results.hpp"
#include "sys/internal_error.hpp"

namespace varkle::report {

namespace {

std::string member_text(const json::Value& object, std::string_view key) {
    const json::Value* value = object.find(key);
    if (value == nullptr || value->string() == nullptr) {
        internal_error("coverage rows hold text `" + std::string(key) + "`");
    }
    return *value->string();
}

std::string rule_measurement_status(const json::Value& rule, bool has_global_error,
                                    const std::set<std::string, std::less<>>& incomplete_rule_ids) {
    const json::Value* selected = rule.find("selected");
    if (selected == nullptr || selected->boolean() == nullptr) {
        internal_error("coverage rows hold a flag `selected`");
    }
    std::string mode = member_text(rule, "mode");
    bool not_implemented = member_text(rule, "implementation") == "not_implemented";
    if (!*selected->boolean()) return "excluded_by_group";
    if (not_implemented && mode == "required") return "error_required_detector_missing";
    if (not_implemented) return "not_implemented";
    if (mode == "off") return "disabled";
    if (has_global_error || incomplete_rule_ids.count(member_text(rule, "rule_id")) != 0) return "incomplete_scan";
    return "measured_defined_scope";
}

bool finding_before(const Finding& left, const Finding& right) {
    if (left.location.path != right.location.path) return left.location.path < right.location.path;
    if (left.location.line != right.location.line) return left.location.line < right.location.line;
    if (left.location.column != right.location.column) return left.location.column < right.location.column;
    if (left.symbol != right.symbol) return left.symbol < right.symbol;
    if (left.rule_id != right.rule_id) return left.rule_id < right.rule_id;
    return left.related_symbols < right.related_symbols;  // element-wise; a prefix comes first
}

std::string finding_id(std::size_t position) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "F%06zu", position);
    return digits;
}

bool is_match(SmellState state) {
    return state == SmellState::BlockingMatch || state == SmellState::IgnoredMatch || state == SmellState::ReviewMatch;
}

}  // namespace

void Report::finish() {
    for (json::Value& row : coverage) {
        json::Value::Object* members = row.object_items();
        if (members == nullptr) internal_error("coverage rows are objects");
        auto rules = members->find("rules");
        if (rules == members->end() || rules->second.array_items() == nullptr) {
            internal_error("coverage rows hold a list `rules`");
        }
        for (json::Value& rule : *rules->second.array_items()) {
            rule.set("measurement_status", rule_measurement_status(rule, has_global_error, incomplete_rule_ids));
        }
    }

    std::stable_sort(findings.begin(), findings.end(), finding_before);
    for (std::size_t index = 0; index < findings.size(); ++index) findings[index].finding_id = finding_id(index + 1);

    std::stable_sort(errors.begin(), errors.end(),
                     [](const ReportError& left, const ReportError& right) { return left.message < right.message; });
    errors.erase(std::unique(errors.begin(), errors.end(),
                             [](const ReportError& left, const ReportError& right) {
                                 return left.message == right.message;
                             }),
                 errors.end());

    std::sort(scanned_files.begin(), scanned_files.end());
    std::sort(excluded_directories.begin(), excluded_directories.end());

    smell_results = build_smell_results(*this, std::nullopt);

    bool sole_implementation_is_repository =
        implementation_scopes.size() == 1 && implementation_scopes.front().source_files == scanned_files;
    implementation_results.clear();
    for (const input::Implementation& implementation : implementation_scopes) {
        ImplementationResult result;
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
        implementation_results.push_back(std::move(result));
    }

    ReportSummary filled;
    std::set<std::string> matched_rules;
    for (const Finding& finding : findings) {
        if (finding.blocking) ++filled.blocking_findings;
        if (finding.status == "ignored_match") ++filled.ignored_findings;
        if (finding.status == "indicator") ++filled.review_signals;
        matched_rules.insert(finding.rule_id);
    }
    filled.matched_rule_ids.assign(matched_rules.begin(), matched_rules.end());
    for (const SmellResult& result : smell_results) {
        if (is_match(result.state)) filled.matched_smell_ids.push_back(result.smell_id);
        if (result.state == SmellState::BlockingMatch) ++filled.blocking_smell_patterns;
        if (result.state == SmellState::ReviewMatch) ++filled.review_smell_patterns;
        if (result.state == SmellState::Error) ++filled.error_smell_patterns;
    }
    if (!errors.empty()) {
        filled.verdict = "incomplete_due_to_errors";
    } else if (filled.blocking_findings > 0) {
        filled.verdict = "blocked_by_required_patterns";
    } else if (filled.review_signals > 0) {
        filled.verdict = "required_checks_passed_with_review_signals";
    } else if (filled.ignored_findings > 0) {
        filled.verdict = "passed_with_ignored_findings";
    } else {
        filled.verdict = "required_checks_passed";
    }
    filled.implementations = implementation_results.size();
    for (const input::Implementation& implementation : implementation_scopes) {
        if (implementation.ownership == "unowned_source") {
            filled.unowned_files = implementation.source_files.size();
            break;
        }
    }
    filled.total_smell_patterns = smell_results.size();
    filled.matched_smell_patterns = filled.matched_smell_ids.size();
    filled.total_measurements = measurements.size();
    filled.within_pattern_limits = static_cast<std::uint64_t>(
        std::count_if(measurements.begin(), measurements.end(), [](const Measurement& m) { return !m.matched; }));
    filled.total_findings = findings.size();
    filled.matched_findings = findings.size();
    filled.error_count = errors.size();
    summary = std::move(filled);
}

std::uint8_t Report::exit() const {
    if (!errors.empty()) return 2;
    bool blocking = std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.blocking; });
    return blocking ? 1 : 0;
}

}  // namespace varkle::report
