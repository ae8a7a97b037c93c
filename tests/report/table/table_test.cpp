/*
 * Tests check the table renderer's text output byte for byte against expected strings assembled
 * from shared constants. Standard output carries the scope and summary lines, then one section per
 * implementation: smell rows, evidence rows and actionable detail blocks. Errors go only to
 * standard error. Further tests call the block and excerpt formatters directly and check the
 * path-membership rule that decides which implementation a finding appears under. The last table
 * test confirms that the thread count changes neither the output nor its order.
 */
#include "report/table/table.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "parallel/ordered_map.hpp"
#include "report/table/actionable.hpp"
#include "report/table/membership.hpp"
#include "report/table/table_fixture.hpp"

namespace varkle::report::table {
namespace {

using fixture::at;
using fixture::sample_report;

// Column order of every evidence row. The header is printed for each implementation section, even
// one with no matched findings.
const std::string ROW_HEADER =
    "Finding | Smell | Repository symbols | Metric | Value | Matches when | Threshold | Status | "
    "Repository evidence locations\n";
const std::string SMELL_HEADER = "Smell pattern | Pattern ID | Result | Matches | Blocking | Ignored | Review | Coverage\n";

// "3 rust files" comes from the three scanned files and the language. "matched patterns: 2/2" is
// matched over total smell patterns.
const std::string REPORT_LINES =
    "Scope: authored_all_cfg | source: working_tree | 3 rust files\n"
    "Scan summary | verdict: blocking_smells | implementations: 2 | matched patterns: 2/2 | blocking patterns: 1 | "
    "review patterns: 1 | matched findings: 3 | blocking findings: 1 | ignored findings: 1 | review signals: 1 | "
    "errors: 2\n";

// Shared by both Long Method blocks because both findings use rust.function_lines and long-method.
// When-to-ignore items are numbered from 1.
const std::string LONG_METHOD_GUIDANCE =
    "  Why it matters: why of rust.function_lines\n"
    "  Remediation: remediation of rust.function_lines\n"
    "  Contract: docs/rust-rule-contracts.md#rust.function_lines\n"
    "  Reference URL: https://refactoring.guru/smells/long-method\n"
    "  Review guidance: review of rust.function_lines\n"
    "  When to ignore [long-method@1]:\n"
    "    provenance=varkle_authored | source=https://refactoring.guru/smells/long-method | checked=2026-09-25\n"
    "    1. Generated code.\n"
    "    2. A single match arm table.\n"
    "  Suppression form: varkle: ignore[rust.function_lines] -- <non-empty reason>\n";

// Excerpt lines are indented four spaces, then a ">" or a space for the focus line, a space, and
// the line number right-aligned in six columns.
const std::string BLOCKING_BLOCK =
    "Actionable finding 0 | Long Method | rust.function_lines | pattern_type=metric | "
    "certainty=exact_source_metric | status=violation\n"
    "  Issue: Long Method: rust.function_lines violation\n"
    "  Primary location: src/lib.rs:4:2 | symbol: crate::parse\n"
    "  Observed versus threshold: body code lines = 61; matches when > 60\n"
    "  Evidence: Observed body code lines = 61; this satisfies the configured match condition > 60.\n"
    "  Signal: signal of rust.function_lines\n"
    "  Source excerpt: src/lib.rs:4:2\n"
    "           3 | // parse\n"
    "    >      4 | fn parse() {\n"
    "           5 |     let a = 1;\n" +
    LONG_METHOD_GUIDANCE;

// Related excerpts are numbered from 1 and follow the primary excerpt. The omitted line reports
// the count set on the finding.
const std::string IGNORED_BLOCK =
    "Actionable finding 1 | Long Method | rust.function_lines | pattern_type=metric | "
    "certainty=exact_source_metric | status=ignored_match\n"
    "  Issue: Long Method: rust.function_lines violation\n"
    "  Primary location: src/util.rs:10:1 | symbol: crate::util::run\n"
    "  Observed versus threshold: body code lines = 80; matches when > 60\n"
    "  Evidence: Observed body code lines = 80; this satisfies the configured match condition > 60.\n"
    "  Signal: signal of rust.function_lines\n"
    "  Source excerpt: src/util.rs:10:1\n"
    "           9 | // varkle: ignore\n"
    "    >     10 | fn run() {\n"
    "  Related source excerpt 1: tools/gen.rs:2:1\n"
    "           1 | //\n"
    "    >      2 | fn main() {\n"
    "  Related source excerpts omitted: 1 (all locations remain in the evidence row and JSON report)\n" +
    LONG_METHOD_GUIDANCE;

// With no source excerpt set, the excerpt line reads "unavailable" and guidance follows directly.
const std::string REVIEW_BLOCK =
    "Actionable finding 2 | Data Clumps | rust.data_clumps | pattern_type=indicator | "
    "certainty=structural_indicator | status=indicator\n"
    "  Issue: Data Clumps: rust.data_clumps indicator\n"
    "  Primary location: src/lib.rs:30:1 | symbol: crate::Point\n"
    "  Observed versus threshold: shared field group = \"x,y\"; matches when shared_by_at_least 3\n"
    "  Evidence: Observed shared field group = \"x,y\"; this satisfies the configured match condition "
    "shared_by_at_least 3.\n"
    "  Signal: signal of rust.data_clumps\n"
    "  Source excerpt: unavailable\n"
    "  Why it matters: why of rust.data_clumps\n"
    "  Remediation: remediation of rust.data_clumps\n"
    "  Contract: docs/rust-rule-contracts.md#rust.data_clumps\n"
    "  Reference URL: https://refactoring.guru/smells/data-clumps\n"
    "  Review guidance: review of rust.data_clumps\n"
    "  When to ignore [data-clumps@1]:\n"
    "    provenance=varkle_authored | source=https://refactoring.guru/smells/data-clumps | checked=2026-09-25\n"
    "    1. Coordinates that are one value.\n"
    "  Suppression form: varkle: ignore[rust.data_clumps] -- <non-empty reason>\n";

TEST(TableOutput, WholeReportWithBothImplementationsAndErrorsAfterwards) {
    const TableText text = render_table(sample_report());
    // Findings keep their index in report.findings rather than a per-section index. F000002
    // therefore appears as 1 under both implementations, with only the symbols and locations each
    // one owns.
    const std::string expected =
        REPORT_LINES +
        "Implementation: . | root: . | ownership: runtime_manifest | types: library,binary | runtimes: cargo | "
        "manifests: Cargo.toml | 2 rust files\n" +
        SMELL_HEADER +
        "Long Method | long-method | blocking_match | 2 | 1 | 1 | 0 | measured_defined_scope\n"
        "Data Clumps | data-clumps | review_match | 1 | 0 | 0 | 1 | measured_with_pending_rules\n"
        "Matched evidence for .:\n" +
        ROW_HEADER +
        "0 | Long Method | crate::parse | body code lines | 61 | > | 60 | violation | src/lib.rs:4:2\n"
        "1 | Long Method | crate::util::run,crate::helper | body code lines | 80 | > | 60 | ignored_match | "
        "src/util.rs:10:1,src/lib.rs:20:5\n"
        "2 | Data Clumps | crate::Point | shared field group | \"x,y\" | shared_by_at_least | 3 | indicator | "
        "src/lib.rs:30:1\n"
        "Actionable findings for .:\n" +
        BLOCKING_BLOCK + IGNORED_BLOCK + REVIEW_BLOCK +
        "Implementation: __unowned__ | root: unowned | ownership: unowned_source | types: - | runtimes: - | "
        "manifests: - | 1 rust files\n" +
        SMELL_HEADER +
        "Long Method | long-method | ignored_match | 1 | 0 | 1 | 0 | measured_defined_scope\n"
        "Data Clumps | data-clumps | checked_no_match_in_measured_scope | 0 | 0 | 0 | 0 | measured_defined_scope\n"
        "Matched evidence for __unowned__:\n" +
        ROW_HEADER +
        "1 | Long Method | gen::main | body code lines | 80 | > | 60 | ignored_match | tools/gen.rs:2:1\n"
        "Actionable findings for __unowned__:\n" +
        IGNORED_BLOCK;
    EXPECT_EQ(text.standard_output, expected);
    EXPECT_EQ(text.standard_error,
              "ERROR: parse error: expected `;`\n"
              "ERROR: rule rust.function_arguments: budget exceeded\n");
}

TEST(TableOutput, ImplementationWithoutMatchedFindingsHasNoActionableSection) {
    Report report = sample_report();
    // resize(1) keeps only the "." implementation. The single remaining finding is unmatched, so
    // the evidence header prints with no rows and the actionable heading is left out entirely.
    report.findings.clear();
    report.errors.clear();
    report.implementation_results.resize(1);
    report.implementation_scopes.resize(1);
    // An unmatched finding is never listed.
    report.findings.push_back(sample_report().findings[0]);
    report.findings[0].evaluation.matched = false;
    const TableText text = render_table(report);
    EXPECT_EQ(text.standard_output,
              REPORT_LINES +
                  "Implementation: . | root: . | ownership: runtime_manifest | types: library,binary | "
                  "runtimes: cargo | manifests: Cargo.toml | 2 rust files\n" +
                  SMELL_HEADER +
                  "Long Method | long-method | blocking_match | 2 | 1 | 1 | 0 | measured_defined_scope\n"
                  "Data Clumps | data-clumps | review_match | 1 | 0 | 0 | 1 | measured_with_pending_rules\n"
                  "Matched evidence for .:\n" +
                  ROW_HEADER);
    EXPECT_EQ(text.standard_error, "");
}

TEST(TableOutput, ReportWithoutImplementationsPrintsOnlyScopeSummaryAndErrors) {
    Report report = sample_report();
    report.implementation_results.clear();
    report.implementation_scopes.clear();
    // With no implementation sections, standard output is just the two report lines, and the
    // errors still reach standard error.
    const TableText text = render_table(report);
    EXPECT_EQ(text.standard_output, REPORT_LINES);
    EXPECT_EQ(text.standard_error,
              "ERROR: parse error: expected `;`\nERROR: rule rust.function_arguments: budget exceeded\n");
}

TEST(TableOutput, SourceExcerptLines) {
    // Worked example of the width rule: 99 pads to six columns (ten spaces before it). The
    // seven-digit numbers overflow the field, so their lines start one column later instead of
    // being cut.
    SourceExcerpt excerpt = fixture::excerpt("a.rs", 1234567, 3, {{1234566, "x"}, {1234567, "y"}, {99, ""}});
    EXPECT_EQ(source_excerpt_text("Related source excerpt 2", &excerpt),
              "  Related source excerpt 2: a.rs:1234567:3\n"
              "      1234566 | x\n"
              "    > 1234567 | y\n"
              "          99 | \n");
    // A null excerpt pointer prints the label followed by "unavailable".
    EXPECT_EQ(source_excerpt_text("Source excerpt", nullptr), "  Source excerpt: unavailable\n");
}

TEST(TableOutput, SixRelatedLocationsShowFiveExcerptsAndTheOmittedCount) {
    Report report = sample_report();
    Finding& finding = report.findings[1];
    finding.related_source_excerpts.clear();
    for (std::uint64_t i = 1; i <= 5; ++i) {
        finding.related_source_excerpts.push_back(fixture::excerpt("tools/gen.rs", i, 1, {{i, "r"}}));
    }
    finding.omitted_related_excerpts = 1;
    const std::string block = actionable_finding(report, 1, finding);
    std::string expected_excerpts;
    for (int i = 1; i <= 5; ++i) {
        expected_excerpts += "  Related source excerpt " + std::to_string(i) + ": tools/gen.rs:" + std::to_string(i) +
                             ":1\n    >      " + std::to_string(i) + " | r\n";
    }
    expected_excerpts +=
        "  Related source excerpts omitted: 1 (all locations remain in the evidence row and JSON report)\n";
    // The search string fixes the order: the primary excerpt, then related excerpts 1 to 5, then
    // the omitted line, then "Why it matters".
    EXPECT_NE(block.find("    >     10 | fn run() {\n" + expected_excerpts + "  Why it matters:"), std::string::npos)
        << block;
}

TEST(TableOutput, UnresolvedGuidanceReferenceIsAnInternalDefect) {
    Report report = sample_report();
    // No guidance_catalog entry has this id, so rendering throws std::logic_error with the exact
    // message checked below.
    report.findings[0].guidance_ref = "unknown@1";
    try {
        (void)render_table(report);
        FAIL() << "expected a stop";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "finding guidance reference must resolve");
    }
}

TEST(TableOutput, LongTableIsTheSameInOrderOnEveryThreadCount) {
    // More findings than one run of rows or of detail blocks, and not a whole number of runs.
    Report report = sample_report();
    report.implementation_results.resize(1);
    report.implementation_scopes.resize(1);
    const Finding blocking = report.findings[0];
    report.findings.clear();
    // 700 findings with distinct symbols and lines, so any reordering shows up in the compared
    // text.
    for (std::uint64_t i = 0; i < 700; ++i) {
        Finding& finding = report.findings.emplace_back(blocking);
        finding.symbol = "crate::f" + std::to_string(i);
        finding.location.line = i + 1;
    }
    std::string rows;
    std::string blocks;
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
        rows += std::to_string(i) + " | Long Method | crate::f" + std::to_string(i) +
                " | body code lines | 61 | > | 60 | violation | src/lib.rs:" + std::to_string(i + 1) + ":2\n";
        // The expected blocks are built by calling actionable_finding directly, so the whole
        // render must produce exactly the same text at each thread limit.
        blocks += actionable_finding(report, i, report.findings[i]);
    }
    for (std::size_t threads : {1u, 8u}) {
        parallel::set_thread_limit(threads);
        const std::string text = render_table(report).standard_output;
        // The limit is set back to 0 after each render, so the value chosen here does not carry
        // into later tests.
        parallel::set_thread_limit(0);
        EXPECT_TRUE(text.starts_with(REPORT_LINES)) << threads;
        EXPECT_TRUE(text.ends_with(ROW_HEADER + rows + "Actionable findings for .:\n" + blocks)) << threads;
    }
}

TEST(TableMembership, PathsMatchExactlyAndRelatedLocationsCount) {
    const std::vector<std::string> files{"src/a.rs", "src/b.rs"};
    // Membership is exact string equality: a differently cased path or a bare directory prefix
    // does not match.
    EXPECT_TRUE(path_in_source_files("src/b.rs", files));
    EXPECT_FALSE(path_in_source_files("src/B.rs", files));
    EXPECT_FALSE(path_in_source_files("src", files));
    Finding finding;
    finding.location = at("other/x.rs", 1, 1);
    EXPECT_FALSE(finding_in_source_files(finding, files));
    finding.related_locations = {at("other/y.rs", 1, 1), at("src/a.rs", 2, 1)};
    // A finding belongs to an implementation when any related location is in its files, even if
    // the primary location is not.
    EXPECT_TRUE(finding_in_source_files(finding, files));
}

}  // namespace
}  // namespace varkle::report::table
