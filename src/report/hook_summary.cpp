/*
 * Decides what a check run writes to standard output and builds the short hook summary. The
 * summary holds one line of counts and verdict, the finding log path, a pointer to the Issue
 * Index, and the JSON report path when given, each added through the table module's line helper.
 */
#include "report/hook_summary.hpp"

#include "report/table/values.hpp"
#include "sys/output.hpp"

namespace varkle::report {

// Format json gives json_report even when a log is requested, a log without json gives
// hook_summary, and otherwise the result is table, also for any other format value.
StandardOutput standard_output_choice(bool log_requested, const std::optional<std::string>& format) {
    const bool json = format == "json";
    if (log_requested && !json) return StandardOutput::hook_summary;
    return json ? StandardOutput::json_report : StandardOutput::table;
}

std::string hook_summary_text(const Report& report, std::string_view log_path,
                              const std::optional<std::string>& report_path) {
    const ReportSummary& summary = report.summary;
    std::string out;
    // The counts come from report.summary, which Report::summarize fills.
    table::append_line(
        out, "Scan summary | verdict: " + summary.verdict + " | findings: " + std::to_string(summary.matched_findings) +
                 " | blocking: " + std::to_string(summary.blocking_findings) + " | ignored: " +
                 std::to_string(summary.ignored_findings) + " | review: " + std::to_string(summary.review_signals) +
                 " | errors: " + std::to_string(summary.error_count));
    table::append_line(out, "Finding Log: " + std::string(log_path));
    table::append_line(out, "Start at the Issue Index, then read every referenced detail.");
    // The fourth line appears only when a report path was given.
    if (report_path) table::append_line(out, "JSON Evidence Report: " + *report_path);
    return out;
}

void print_hook_summary(const Report& report, std::string_view log_path,
                        const std::optional<std::string>& report_path) {
    sys::write_stdout(hook_summary_text(report, log_path, report_path));
}

}  // namespace varkle::report
