/*
 * Declares the records a finished report holds. These are a per-smell result with its state and
 * coverage status, and per-implementation results that pair those smell results with a summary.
 * There is also a report-wide summary and the history scope. as_str turns each enumerator into one
 * fixed written name, and interpretation turns each smell state into one fixed explanatory
 * sentence.
 */
#pragma once
// What finishing computes: the per-smell results with their states, the per-implementation results and the
// report-wide summary; also the history disclosure of the metadata. Fields are in written order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/finding.hpp"

namespace varkle::report {

// Each smell result carries one of these states. A value outside the listed enumerators is written
// by as_str as "error" and explained by interpretation with the Error sentence.
enum class SmellState {
    BlockingMatch,
    IgnoredMatch,
    ReviewMatch,
    CheckedNoMatchInMeasuredScope,
    Pending,
    Excluded,
    Disabled,
    NotApplicable,
    Error,
};

// as_str writes any value outside these enumerators as "incomplete".
enum class CoverageStatus {
    MeasuredWithPendingRules,
    MeasuredDefinedScope,
    Pending,
    Excluded,
    Disabled,
    NotApplicable,
    Incomplete,
};

// Written names: "blocking_match", "measured_defined_scope", ...; also their text form in the table.
std::string_view as_str(SmellState state);
std::string_view as_str(CoverageStatus status);
// The fixed sentence that explains a state to the reader.
std::string_view interpretation(SmellState state);

// Four id lists compared as a whole by the defaulted ==, so both order and duplicates affect
// equality.
struct RuleStatusIds {
    std::vector<std::string> pending_rule_ids;
    std::vector<std::string> disabled_rule_ids;
    std::vector<std::string> excluded_rule_ids;
    std::vector<std::string> incomplete_rule_ids;

    friend bool operator==(const RuleStatusIds&, const RuleStatusIds&) = default;
};

struct SmellResult {
    std::string smell_id;
    std::string smell;
    std::string category;
    std::string reference_url;
    ReferenceCheck reference_check;
    std::string applicability;
    // A result whose state and coverage_status are never set reads as disabled in both.
    SmellState state = SmellState::Disabled;
    std::string interpretation;
    CoverageStatus coverage_status = CoverageStatus::Disabled;
    std::uint64_t evaluated_measurements = 0;
    std::uint64_t matched_findings = 0;
    std::uint64_t blocking_findings = 0;
    std::uint64_t ignored_findings = 0;
    std::uint64_t review_signals = 0;
    std::uint64_t within_pattern_limits = 0;
    std::uint64_t affected_files = 0;
    std::uint64_t affected_symbols = 0;
    std::vector<std::string> measured_rule_ids;
    std::vector<std::string> matched_rule_ids;
    RuleStatusIds rule_status;  // written inline, its four keys here
    std::vector<std::uint64_t> matched_finding_indices;
};

// Pattern counts for one implementation, including ignored_smell_patterns, which ReportSummary
// does not carry.
struct ImplementationSummary {
    std::string verdict;
    std::uint64_t total_smell_patterns = 0;
    std::uint64_t matched_smell_patterns = 0;
    std::uint64_t blocking_smell_patterns = 0;
    std::uint64_t ignored_smell_patterns = 0;
    std::uint64_t review_smell_patterns = 0;
    std::uint64_t error_smell_patterns = 0;
    std::vector<std::string> matched_smell_ids;
};

struct ImplementationResult {
    std::string implementation_id;
    std::optional<std::string> implementation_root;  // none for the unowned source
    std::string ownership;                           // "runtime_manifest" or "unowned_source"
    std::vector<std::string> implementation_types;
    std::vector<std::string> runtime_types;
    std::vector<std::string> runtime_manifests;
    std::uint64_t scanned_files = 0;
    ImplementationSummary summary;
    std::vector<SmellResult> smell_results;
};

// Unlike ImplementationSummary, this adds counts of implementations, unowned files, measurements
// and findings, but has no ignored-pattern count.
struct ReportSummary {
    std::string verdict;
    std::uint64_t implementations = 0;
    std::uint64_t unowned_files = 0;
    std::uint64_t total_smell_patterns = 0;
    std::uint64_t matched_smell_patterns = 0;
    std::uint64_t blocking_smell_patterns = 0;
    std::uint64_t review_smell_patterns = 0;
    std::uint64_t error_smell_patterns = 0;
    std::vector<std::string> matched_smell_ids;
    std::uint64_t total_measurements = 0;
    std::uint64_t total_findings = 0;
    std::uint64_t matched_findings = 0;
    std::uint64_t blocking_findings = 0;
    std::uint64_t ignored_findings = 0;
    std::uint64_t review_signals = 0;
    std::uint64_t within_pattern_limits = 0;
    std::vector<std::string> matched_rule_ids;
    std::uint64_t error_count = 0;
};

// The limit every HistoryScope starts with; each scope copies it into maximum_commits, so a scope
// can carry a different limit.
inline constexpr std::uint64_t MAXIMUM_HISTORY_COMMITS = 200;

// Default-made, this means history unavailable, zero commits counted, and a limit of
// MAXIMUM_HISTORY_COMMITS.
struct HistoryScope {
    bool available = false;
    std::uint64_t commit_count = 0;
    std::uint64_t maximum_commits = MAXIMUM_HISTORY_COMMITS;
};

}  // namespace varkle::report
