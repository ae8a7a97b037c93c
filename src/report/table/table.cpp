/*
 * Renders a report as plain table text: a scope line and the scan summary, then a block for each
 * implementation. Each block has a header, its smell result rows, and the matched findings whose
 * locations fall in that implementation's files, shown as rows and then as actionable detail
 * blocks. Errors go to a separate standard-error text as "ERROR:" lines. Rows and blocks are built
 * in ordered parallel runs, and a drain callback lets print_table flush standard output in large
 * chunks while render_table keeps everything in memory.
 */
#include "report/table/table.hpp"

#include <algorithm>
#include <vector>

#include "parallel/ordered_runs.hpp"
#include "report/table/actionable.hpp"
#include "report/table/membership.hpp"
#include "report/table/values.hpp"
#include "sys/output.hpp"

namespace varkle::report::table {
namespace {

void implementation_header(const ImplementationResult& result, const std::string& language, std::string& out) {
    // A missing root prints as "unowned".
    append_line(out, "Implementation: " + result.implementation_id + " | root: " +
                         result.implementation_root.value_or("unowned") + " | ownership: " + result.ownership +
                         " | types: " + joined_or_dash(result.implementation_types) +
                         " | runtimes: " + joined_or_dash(result.runtime_types) +
                         " | manifests: " + joined_or_dash(result.runtime_manifests) + " | " +
                         std::to_string(result.scanned_files) + " " + language + " files");
}

void smell_results(const ImplementationResult& result, std::string& out) {
    append_line(out, "Smell pattern | Pattern ID | Result | Matches | Blocking | Ignored | Review | Coverage");
    // One row per smell result in stored order, with state and coverage converted to text.
    for (const SmellResult& smell : result.smell_results) {
        append_line(out, smell.smell + " | " + smell.smell_id + " | " + std::string(as_str(smell.state)) + " | " +
                             std::to_string(smell.matched_findings) + " | " + std::to_string(smell.blocking_findings) +
                             " | " + std::to_string(smell.ignored_findings) + " | " +
                             std::to_string(smell.review_signals) + " | " + std::string(as_str(smell.coverage_status)));
    }
}

// Adds a symbol and its location when the location lies in the implementation's files.
void push_table_evidence(const std::string& symbol, const Location& location, const input::Implementation& scope,
                         std::vector<std::string>& symbols, std::vector<std::string>& locations) {
    // Evidence outside the scope is dropped, so a finding shared by two implementations shows in
    // each only the symbols and locations inside that implementation's files.
    if (!table::path_in_source_files(location.path, scope.source_files)) return;
    symbols.push_back(symbol);
    locations.push_back(location_text(location));
}

std::string finding_row(std::size_t index, const Finding& finding, const input::Implementation& scope) {
    std::vector<std::string> symbols;
    std::vector<std::string> locations;
    // The primary symbol is filtered like the related ones, so a row can have an empty symbol
    // column when only a related location is in scope.
    push_table_evidence(finding.symbol, finding.location, scope, symbols, locations);
    // Related pairs stop at the shorter of the two lists, the same pairing the finding log uses.
    const std::size_t pairs = std::min(finding.related_symbols.size(), finding.related_locations.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        push_table_evidence(finding.related_symbols[i], finding.related_locations[i], scope, symbols, locations);
    }
    const Evaluation& evaluation = finding.evaluation;
    std::string out;
    // The first column is the finding's position in report.findings, the same index shown in its
    // actionable block header.
    append_line(out, std::to_string(index) + " | " + finding.smell.str() + " | " + joined(symbols, ",") + " | " +
                         evaluation.metric.str() + " | " + evaluation.observed.str() + " | " +
                         evaluation.match_condition.str() + " | " + evaluation.threshold.str() + " | " +
                         finding.status.str() + " | " + joined(locations, ","));
    return out;
}

// Text is appended to `out`; `drain` may take it away between rows, so that a long table never sits whole in
// memory on its way to standard output.
using Drain = void (*)(std::string& out);

// A long table's rows and detail blocks are made in runs on every core (a detail block is ten times a row).
constexpr std::size_t ROWS_PER_RUN = 64;
// Eight blocks per run is about 80 rows of work, close to one run of 64 rows.
constexpr std::size_t BLOCKS_PER_RUN = 8;

// Appends `text(index)` of each selected finding to `out`, in order.
template <typename Text>
void append_in_runs(const std::vector<std::size_t>& selected, std::size_t per_run, std::string& out, Drain drain,
                    Text text) {
    // Each run builds its text in a local string, so runs share no output buffer; the second
    // callback appends each run to out, lets drain flush it and returns true every time.
    parallel::ordered_runs(
        selected.size(), per_run,
        [&](std::size_t first, std::size_t end) {
            std::string run;
            for (std::size_t i = first; i < end; ++i) run += text(selected[i]);
            return run;
        },
        [&](const std::string& run) {
            out += run;
            drain(out);
            return true;
        });
}

void matched_findings(const Report& report, const ImplementationResult& result, const input::Implementation& scope,
                      std::string& out, Drain drain) {
    append_line(out, "Matched evidence for " + result.implementation_id + ":");
    append_line(out,
                "Finding | Smell | Repository symbols | Metric | Value | Matches when | Threshold | Status | "
                "Repository evidence locations");
    std::vector<std::size_t> selected;
    for (std::size_t index = 0; index < report.findings.size(); ++index) {
        const Finding& finding = report.findings[index];
        // Only matched findings with at least one location in scope are selected, and the indices
        // keep report order.
        if (finding.evaluation.matched && table::finding_in_source_files(finding, scope.source_files)) {
            selected.push_back(index);
        }
    }
    append_in_runs(selected, ROWS_PER_RUN, out, drain,
                   [&](std::size_t index) { return finding_row(index, report.findings[index], scope); });
    // With no selected finding, the actionable heading is omitted but the empty row table's header
    // stays.
    if (selected.empty()) return;
    append_line(out, "Actionable findings for " + result.implementation_id + ":");
    append_in_runs(selected, BLOCKS_PER_RUN, out, drain,
                   [&](std::size_t index) { return actionable_finding(report, index, report.findings[index]); });
}

void render(const Report& report, TableText& text, Drain drain) {
    const ReportMetadata& metadata = report.metadata;
    const ReportSummary& summary = report.summary;
    std::string& out = text.standard_output;
    append_line(out, "Scope: " + metadata.scope + " | source: " + metadata.source_mode + " | " +
                         std::to_string(report.scanned_files.size()) + " " + metadata.language + " files");
    append_line(out, "Scan summary | verdict: " + summary.verdict +
                         " | implementations: " + std::to_string(summary.implementations) +
                         " | matched patterns: " + std::to_string(summary.matched_smell_patterns) + "/" +
                         std::to_string(summary.total_smell_patterns) +
                         " | blocking patterns: " + std::to_string(summary.blocking_smell_patterns) +
                         " | review patterns: " + std::to_string(summary.review_smell_patterns) +
                         " | matched findings: " + std::to_string(summary.matched_findings) +
                         " | blocking findings: " + std::to_string(summary.blocking_findings) +
                         " | ignored findings: " + std::to_string(summary.ignored_findings) + " | review signals: " +
                         std::to_string(summary.review_signals) + " | errors: " + std::to_string(summary.error_count));
    // Results and scopes are paired by position, and the longer list's extra entries are not
    // rendered.
    const std::size_t pairs = std::min(report.implementation_results.size(), report.implementation_scopes.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const ImplementationResult& result = report.implementation_results[i];
        implementation_header(result, metadata.language, out);
        smell_results(result, out);
        matched_findings(report, result, report.implementation_scopes[i], out, drain);
    }
    // Errors are appended to the standard-error text only after all implementations, and drain
    // never touches that buffer.
    for (const ReportError& error : report.errors) append_line(text.standard_error, "ERROR: " + error.message);
}

}  // namespace

TableText render_table(const Report& report) {
    TableText text;
    // A no-op drain keeps the whole output in text.standard_output for the caller.
    render(report, text, [](std::string&) {});
    return text;
}

void print_table(const Report& report) {
    TableText text;
    render(report, text, [](std::string& out) {
        // Flushes only once the buffer holds at least 65536 bytes, so writes happen in large
        // chunks and smaller remainders wait for the final write.
        if (out.size() < (std::size_t{1} << 16)) return;
        sys::write_stdout(out);
        out.clear();
    });
    // Writes the unflushed remainder, then sends all errors to standard error after the table.
    sys::write_stdout(text.standard_output);
    sys::write_stderr(text.standard_error);
}

}  // namespace varkle::report::table
