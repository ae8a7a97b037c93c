#pragma once
// The report of one `check` run. The scanner of the pack's language creates it (`Report::create`, then
// `begin_scan`), rules record into it (`finding`, `finding_with_relations`, `maximum`, `error`, `error_at`,
// `rule_error`), the evidence step, suppressions and excerpts fill in the rest, `finish` closes it, and the
// writers only read it afterwards.
//
//     report::Report report = report::Report::create(registry, input.policy, input.mode,
//                                                    input.implementations, input.history);
//     report.begin_scan(input);
//     report.maximum(input.policy, "rust.function_lines", "crate::f", {"src/lib.rs", 3, 1}, 61, "body code lines");
//     report.error_at("parse error: expected `;`", {"src/lib.rs", 9, 4});
//     ...
//     report.finish();
//     return report.exit();  // 0, 1 or 2
//
// Every member is public so that the steps owned by other modules (suppression application, excerpts, the
// table and the finding log) can work on the records directly.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "input/input.hpp"
#include "json/value.hpp"
#include "policy/policy.hpp"
#include "policy/registry.hpp"
#include "policy/when_to_ignore.hpp"
#include "report/block_list.hpp"
#include "report/guidance/guidance.hpp"
#include "report/measurements.hpp"
#include "report/model/coverage.hpp"
#include "report/model/finding.hpp"
#include "report/model/location.hpp"
#include "report/model/results.hpp"
#include "sys/large_memory.hpp"

namespace varkle::report {

inline constexpr std::uint32_t REPORT_SCHEMA_VERSION = 7;

// Findings are sorted when the report is finished (by position: see `order_findings_and_errors`). They live in blocks
// of huge pages that never move, so a growing list neither moves its findings nor faults in their memory again.
using Findings = BlockList<Finding>;

struct ReportMetadata {
    std::uint32_t report_schema_version = REPORT_SCHEMA_VERSION;
    std::string scanner_version;
    std::string rule_pack;
    std::string language;
    std::string source_mode;  // "working_tree" or "staged_snapshot"
    std::string scope;
    std::string ownership_scope;
    std::vector<std::string> limitations;
    HistoryScope history_scope;
    std::string input_sha256;              // set by begin_scan
    std::string provider_evidence_sha256;  // empty without an evidence file
    std::string implementation_sha256;
};

struct ReportError {
    std::string message;                 // the only part written to the JSON report
    std::optional<std::string> rule_id;  // for rule errors
    std::optional<Location> location;    // for errors recorded at a position
};

// What findings of one rule draw on; never written.
struct RuleMetadata {
    guidance::Guidance guidance;
    std::string contract;  // "docs/<language>-rule-contracts.md#<anchor>"
    std::string guidance_ref;
    std::uint32_t rule_version = 0;
    // The texts every finding of the rule carries, built once.
    std::shared_ptr<const RuleTexts> texts;
    // What every finding of the rule starts from: the identity without its id, position and mode.
    FindingIdentity identity;
};

// The evidence of one record as it is kept: the measurement's stored form, and the finding's compact JSON.
struct EvidenceTexts {
    std::string measurement;
    std::string finding;  // unused unless matched
};

// One measurement and, when matched, its finding, made ready away from the report so that any thread can make it;
// `Report::record` keeps it. The finding is held apart: few measurements have one, and records are made in large
// batches.
struct PendingRecord {
    PendingMeasurement measurement;
    std::unique_ptr<Finding> finding;
};

// What recording reads of one rule under one policy, looked up once for all of the rule's records
// (`Report::recorded_rule`); valid while the report and the policy are.
struct RecordedRule {
    bool enabled = false;
    // The rest only when enabled.
    std::string_view rule_id;  // kept for the life of the program
    const RuleMetadata* metadata = nullptr;
    const policy::Policy* policy = nullptr;  // its mode is read for findings only, which are few
};

struct Report {
    ReportMetadata metadata;
    std::vector<std::string> scanned_files;
    std::vector<std::string> excluded_directories;
    policy::ResolvedSelection policy_selection;
    ReportSummary summary;
    std::vector<ImplementationResult> implementation_results;
    std::vector<SmellResult> smell_results;
    std::vector<CoverageRow> coverage;  // one row per smell of the pack, in pack order
    // The report's evidence, written inline after `coverage`.
    std::vector<policy::WhenToIgnore> guidance_catalog;
    std::vector<json::Value> evidence_provider_catalog;  // a provider's position is its "provider_ref"
    std::vector<Suppression> suppressions;
    Measurements measurements;  // never reordered: a position is a measurement index
    Findings findings;
    std::vector<ReportError> errors;
    // Not written.
    bool has_global_error = false;
    std::set<std::string, std::less<>> incomplete_rule_ids;
    std::vector<input::Implementation> implementation_scopes;
    std::map<std::string, RuleMetadata, std::less<>> rule_metadata;
    TextPool record_texts;  // the paths of measurements on their way to the list, the findings' values, shared
    // Whether findings keep the evidence their rule handed in, which only the finding log shows: on a large scan
    // the evidence of collector findings outweighs the rest of their records.
    bool keeps_finding_evidence = true;

    // ---- construction ----

    // A new report for a scan of `registry` under `policy`. Stops the program (an internal error) when the
    // built-in guidance does not cover the registry.
    static Report create(const policy::Registry& registry, const policy::Policy& policy, std::string source_mode,
                         const std::vector<input::Implementation>& implementations, const input::History& history);
    // The same with the rule guidance supplied by the caller (one record per rule of the registry).
    static Report create_with_guidance(const policy::Registry& registry,
                                       const std::map<std::string, guidance::Guidance>& guidance,
                                       const policy::Policy& policy, std::string source_mode,
                                       const std::vector<input::Implementation>& implementations,
                                       const input::History& history);

    // Takes the input digest and the scanned file list from the captured input.
    void begin_scan(const input::Input& input);
    void set_provider_evidence_digest(std::string digest);

    // ---- recording ----

    // A global error: the whole scan becomes incomplete.
    void error(std::string message);
    void error_at(std::string message, Location location);
    // An error of one rule: only that rule becomes incomplete. Recorded as "rule <rule_id>: <error>".
    void rule_error(std::string_view rule_id, std::string_view error);
    // Whether any error of any kind was recorded.
    bool has_errors() const;

    // One measurement of an enabled rule and, when matched, its finding. Calls for rules that the policy does
    // not enable record nothing. Related symbols and locations of unequal length stop the program.
    void finding(const policy::Policy& policy, std::string_view rule_id, std::string symbol, Location location,
                 std::string_view metric, json::Value value, std::string_view comparison, json::Value threshold,
                 bool matched, json::Value evidence);
    void finding_with_relations(const policy::Policy& policy, std::string_view rule_id, std::string symbol,
                                Location location, std::string_view metric, json::Value value,
                                std::string_view comparison, json::Value threshold, bool matched,
                                FindingRelations relations);
    // The same with the evidence already as finished texts: the measurement's stored form and, when matched, the
    // finding's whole evidence as compact JSON.
    void finding_with_texts(const policy::Policy& policy, std::string_view rule_id, std::string symbol,
                            Location location, std::string_view metric, json::Value value,
                            std::string_view comparison, json::Value threshold, bool matched,
                            std::vector<std::string> related_symbols, std::vector<Location> related_locations,
                            EvidenceTexts evidence);
    // The record `finding_with_texts` keeps, made without changing the report's records (its texts go to the
    // shared pool): any number of threads may make records at once while nothing records. Nothing for a rule the
    // policy does not enable.
    std::optional<PendingRecord> prepare_record(const policy::Policy& policy, std::string_view rule_id,
                                                std::string_view symbol, const Location& location,
                                                std::string_view metric, const json::Value& value,
                                                std::string_view comparison, const json::Value& threshold, bool matched,
                                                std::vector<std::string> related_symbols,
                                                std::vector<Location> related_locations, EvidenceTexts evidence);
    // The lookups of `prepare_record` for one rule, made once: stops the program (an internal error) for an enabled
    // rule that is not registered.
    RecordedRule recorded_rule(const policy::Policy& policy, std::string_view rule_id) const;
    // `prepare_record` for a rule looked up beforehand.
    std::optional<PendingRecord> prepare_record(const RecordedRule& rule, std::string_view symbol,
                                                const Location& location, std::string_view metric,
                                                const json::Value& value, std::string_view comparison,
                                                const json::Value& threshold, bool matched,
                                                std::vector<std::string> related_symbols,
                                                std::vector<Location> related_locations, EvidenceTexts evidence);
    // Keeps a prepared record: its measurement, then its finding, which refers to it.
    void record(PendingRecord pending);
    // For a check that writes no finding log: findings, those kept and those to come, hold no evidence ("null").
    void drop_finding_evidence();
    // The limit check of the metric rules: matched when `value` is strictly above the rule's "maximum".
    void maximum(const policy::Policy& policy, std::string_view rule_id, std::string symbol,
                 const Location& location, std::uint64_t value, std::string_view unit);
    // The record `maximum` keeps, made as `prepare_record` makes its records: on any thread while nothing records.
    std::optional<PendingRecord> prepare_maximum(const policy::Policy& policy, std::string_view rule_id,
                                                 std::string_view symbol, const Location& location, std::uint64_t value,
                                                 std::string_view unit);
    // The position of a provider identity in `evidence_provider_catalog`, appended when new.
    std::uint64_t provider_reference(const json::Value& identity);
    // The position `provider_reference` gives the identity now, without adding it.
    std::uint64_t provider_reference_to_be(const json::Value& identity) const;
    // Appends one measurement; the checks are the caller's.
    void measure(std::string_view rule_id, std::string_view symbol, const Location& location,
                 std::vector<std::string> related_symbols, std::vector<Location> related_locations,
                 const json::Value& observed, bool matched, std::string_view evidence);

    // ---- finishing ----

    // Called once, after suppressions and excerpts: the steps below, in this order.
    void finish();
    // Each rule's measurement status in the coverage rows.
    void set_measurement_statuses();
    // Findings in their order with their ids; errors in order and each once; file and directory lists sorted.
    void order_findings_and_errors();
    // Smell results of the whole report, then of each implementation (after the statuses and the order).
    void build_results();
    // Counts and the verdict (after the results).
    void summarize();
    // 2 with any error, else 1 with any blocking finding, else 0.
    std::uint8_t exit() const;
};

// The constant texts of a rule's findings (`RuleMetadata::texts`) from its guidance and contract.
RuleTexts rule_texts(const RuleMetadata& rule);

// The identity (`RuleMetadata::identity`) that every finding of a rule starts from.
FindingIdentity finding_identity(std::string_view rule_id, const RuleMetadata& rule);

// The limitation codes a report discloses for a language.
std::vector<std::string> report_limitations(policy::Language language, bool history_available);

// The evidence of a measurement as stored: provider identities replaced by their catalog position (the catalog
// grows as needed), completeness and measured values removed, then compact JSON. Non-objects are kept as they are.
std::string normalized_measurement_evidence(const json::Value& evidence, std::vector<json::Value>& provider_catalog);
// The same for evidence that names no provider, which needs no catalog: any thread may ask. Nothing when the evidence
// names a provider.
std::optional<std::string> normalized_evidence_without_provider(const json::Value& evidence);

}  // namespace varkle::report
