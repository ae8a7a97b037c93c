/*
 * Small builders each fill one report part with the fields the table tests read, and sample_report
 * assembles them into a Report whose summary counts, per-implementation smell rows and findings
 * agree with one another. The finding builder derives guidance_ref, rule_version and every rule
 * text from the rule and smell ids. Tests can therefore predict each rendered line, and callers
 * override only the fields that differ. Observed and threshold values are passed through
 * record_texts.keep on the same report that will hold the findings.
 */
#pragma once
// A small finished report built by hand for the table and finding-log tests: two implementations, a
// blocking finding with an excerpt, a suppressed finding whose related locations lie in the other
// implementation, a review finding without an excerpt, and two errors.

#include <string>
#include <vector>

#include "report/report.hpp"

namespace varkle::report::fixture {

inline Location at(std::string path, std::uint64_t line, std::uint64_t column) {
    return Location{std::move(path), line, column};
}

// Each (number, text) pair becomes one SourceLine, kept in the given order. Every line gets 1 as
// its second field and false for both flags. The pairs are taken by reference and their texts
// moved out, so the caller's vector is consumed.
inline SourceExcerpt excerpt(std::string path, std::uint64_t focus_line, std::uint64_t focus_column,
                             std::vector<std::pair<std::uint64_t, std::string>> lines) {
    SourceExcerpt out{std::move(path), focus_line, focus_column, {}};
    for (auto& [number, text] : lines) out.lines.push_back(SourceLine{number, 1, std::move(text), false, false});
    return out;
}

// The id is smell_id plus "@1", the same string the finding builder puts in guidance_ref. A
// catalog built this way therefore resolves each fixture finding's guidance; the test for an
// unresolved reference shows that rendering stops otherwise.
inline policy::WhenToIgnore when_to_ignore(const std::string& smell_id, std::vector<std::string> items) {
    return {smell_id + "@1", smell_id, 1, "varkle_authored", "https://refactoring.guru/smells/" + smell_id,
            "2026-09-25", std::move(items)};
}

// The four counts are positional, in the order matches, blocking, ignored, review. For example (2,
// 1, 1, 0) renders as the row cells "2 | 1 | 1 | 0".
inline SmellResult smell_result(std::string smell, std::string smell_id, SmellState state, std::uint64_t matches,
                                std::uint64_t blocking, std::uint64_t ignored, std::uint64_t review,
                                CoverageStatus coverage) {
    SmellResult result;
    result.smell = std::move(smell);
    result.smell_id = std::move(smell_id);
    result.state = state;
    result.matched_findings = matches;
    result.blocking_findings = blocking;
    result.ignored_findings = ignored;
    result.review_signals = review;
    result.coverage_status = coverage;
    return result;
}

inline Finding finding(std::string id, std::string rule_id, std::string smell_id, std::string smell,
                       std::string symbol, Location location) {
    Finding out;
    out.finding_id = std::move(id);
    // Copied rather than moved, because the rule texts below are still built from rule_id.
    out.rule_id = rule_id;
    out.rule_version = 1;
    // Must run before the next line moves smell_id away, or the reference would be built from a
    // moved-from string.
    out.guidance_ref = smell_id + "@1";
    out.smell_id = std::move(smell_id);
    out.smell = std::move(smell);
    out.category = "Bloaters";
    out.pattern_type = "metric";
    out.certainty = "exact_source_metric";
    out.policy_mode = policy::Mode::Required;
    out.symbol = std::move(symbol);
    out.location = std::move(location);
    out.evaluation.matched = true;
    RuleTexts texts;
    texts.signal = "signal of " + rule_id;
    texts.why_it_matters = "why of " + rule_id;
    texts.review = "review of " + rule_id;
    texts.remediation = "remediation of " + rule_id;
    texts.contract = "docs/rust-rule-contracts.md#" + rule_id;
    // Reads out.smell_id, since the parameter smell_id has already been moved into the finding.
    texts.reference_url = "https://refactoring.guru/smells/" + out.smell_id.str();
    out.diagnostic.rule = std::make_shared<const RuleTexts>(std::move(texts));
    return out;
}

inline Report sample_report() {
    Report report;
    report.metadata.scope = "authored_all_cfg";
    report.metadata.source_mode = "working_tree";
    report.metadata.language = "rust";
    report.scanned_files = {"src/lib.rs", "src/util.rs", "tools/gen.rs"};

    // Each count matches the data below: three findings, one each blocking, ignored and review,
    // and two errors. Both patterns match somewhere, which the renderer shows as "matched
    // patterns: 2/2".
    ReportSummary& summary = report.summary;
    summary.verdict = "blocking_smells";
    summary.implementations = 2;
    summary.total_smell_patterns = 2;
    summary.matched_smell_patterns = 2;
    summary.blocking_smell_patterns = 1;
    summary.review_smell_patterns = 1;
    summary.matched_findings = 3;
    summary.blocking_findings = 1;
    summary.ignored_findings = 1;
    summary.review_signals = 1;
    summary.error_count = 2;

    input::Implementation crate;
    crate.id = ".";
    crate.root = ".";
    crate.ownership = "runtime_manifest";
    crate.implementation_types = {"library", "binary"};
    crate.runtime_types = {"cargo"};
    crate.runtime_manifests = {"Cargo.toml"};
    crate.source_files = {"src/lib.rs", "src/util.rs"};
    // No root is set here, and the test output renders it as "root: unowned". Its empty type,
    // runtime and manifest lists render as "-".
    input::Implementation unowned;
    unowned.id = "__unowned__";
    unowned.ownership = "unowned_source";
    unowned.source_files = {"tools/gen.rs"};
    report.implementation_scopes = {crate, unowned};

    ImplementationResult crate_result;
    crate_result.implementation_id = ".";
    crate_result.implementation_root = ".";
    crate_result.ownership = "runtime_manifest";
    crate_result.implementation_types = crate.implementation_types;
    crate_result.runtime_types = crate.runtime_types;
    crate_result.runtime_manifests = crate.runtime_manifests;
    crate_result.scanned_files = 2;
    // The "." implementation counts two Long Method matches: F000001 and F000002, whose primary
    // files are both among its sources. Only F000001 blocks and only F000002 is ignored.
    crate_result.smell_results = {
        smell_result("Long Method", "long-method", SmellState::BlockingMatch, 2, 1, 1, 0,
                     CoverageStatus::MeasuredDefinedScope),
        smell_result("Data Clumps", "data-clumps", SmellState::ReviewMatch, 1, 0, 0, 1,
                     CoverageStatus::MeasuredWithPendingRules),
    };
    ImplementationResult unowned_result;
    unowned_result.implementation_id = "__unowned__";
    unowned_result.ownership = "unowned_source";
    unowned_result.scanned_files = 1;
    // F000002 is counted here too, because one of its related locations is tools/gen.rs, the only
    // unowned source file. That makes one ignored Long Method match and no Data Clumps match.
    unowned_result.smell_results = {
        smell_result("Long Method", "long-method", SmellState::IgnoredMatch, 1, 0, 1, 0,
                     CoverageStatus::MeasuredDefinedScope),
        smell_result("Data Clumps", "data-clumps", SmellState::CheckedNoMatchInMeasuredScope, 0, 0, 0, 0,
                     CoverageStatus::MeasuredDefinedScope),
    };
    report.implementation_results = {crate_result, unowned_result};

    report.guidance_catalog = {
        when_to_ignore("long-method", {"Generated code.", "A single match arm table."}),
        when_to_ignore("data-clumps", {"Coordinates that are one value."}),
    };

    Finding blocking = finding("F000001", "rust.function_lines", "long-method", "Long Method", "crate::parse",
                               at("src/lib.rs", 4, 2));
    blocking.evaluation.metric = "body code lines";
    blocking.evaluation.observed = report.record_texts.keep("61");
    blocking.evaluation.match_condition = ">";
    blocking.evaluation.threshold = report.record_texts.keep("60");
    blocking.status = "violation";
    blocking.blocking = true;
    // Observed 61 against threshold 60 with condition ">" gives the blocking "violation" row and
    // the evidence sentence in the expected output.
    blocking.evidence = R"({"code":"x","lines":61})";
    blocking.source_excerpt = excerpt("src/lib.rs", 4, 2, {{3, "// parse"}, {4, "fn parse() {"}, {5, "    let a = 1;"}});

    Finding ignored = finding("F000002", "rust.function_lines", "long-method", "Long Method", "crate::util::run",
                              at("src/util.rs", 10, 1));
    // Symbols and locations pair by index: gen::main with tools/gen.rs and crate::helper with
    // src/lib.rs. The expected rows show each implementation listing only the pairs whose path
    // lies in its own source files.
    ignored.related_symbols = {"gen::main", "crate::helper"};
    ignored.related_locations = {at("tools/gen.rs", 2, 1), at("src/lib.rs", 20, 5)};
    ignored.evaluation.metric = "body code lines";
    ignored.evaluation.observed = report.record_texts.keep("80");
    ignored.evaluation.match_condition = ">";
    ignored.evaluation.threshold = report.record_texts.keep("60");
    ignored.status = "ignored_match";
    Suppression suppression;
    suppression.suppression_id = "S000001";
    suppression.rule_id = "rust.function_lines";
    suppression.reason = "generated table";
    suppression.directive_location = at("src/util.rs", 9, 1);
    ignored.suppression = suppression;
    ignored.source_excerpt = excerpt("src/util.rs", 10, 1, {{9, "// varkle: ignore"}, {10, "fn run() {"}});
    // Two related locations but only one related excerpt. The remaining one is reported through
    // omitted_related_excerpts = 1 below.
    ignored.related_source_excerpts = {excerpt("tools/gen.rs", 2, 1, {{1, "//"}, {2, "fn main() {"}})};
    ignored.omitted_related_excerpts = 1;

    Finding review = finding("F000003", "rust.data_clumps", "data-clumps", "Data Clumps", "crate::Point",
                             at("src/lib.rs", 30, 1));
    // Overrides the metric defaults so this finding renders as a non-blocking structural
    // indicator. Its blocking flag is left unset.
    review.pattern_type = "indicator";
    review.certainty = "structural_indicator";
    review.policy_mode = policy::Mode::Report;
    review.evaluation.metric = "shared field group";
    // The observed text carries its own quotes, and the table prints it verbatim as "x,y" with
    // quotes.
    review.evaluation.observed = report.record_texts.keep(R"("x,y")");
    review.evaluation.match_condition = "shared_by_at_least";
    review.evaluation.threshold = report.record_texts.keep("3");
    review.status = "indicator";

    report.findings = {blocking, ignored, review};

    // One error carries a location and the other a rule id. The expected standard error shows both
    // render only as "ERROR: " plus the message.
    ReportError located;
    located.message = "parse error: expected `;`";
    located.location = at("src/lib.rs", 4, 2);
    ReportError ruled;
    ruled.message = "rule rust.function_arguments: budget exceeded";
    ruled.rule_id = "rust.function_arguments";
    report.errors = {located, ruled};
    return report;
}

}  // namespace varkle::report::fixture
