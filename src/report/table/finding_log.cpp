/*
 * Writes the finding log in two passes over the same targets. The first pass builds every index
 * prefix and detail block in memory. The second streams the header, the index and the blocks to
 * the sink one line at a time. Because each block's size is known before anything is written, each
 * index line can name the absolute log line where its block starts. Errors and findings share the
 * FindingLogTarget shape and are told apart by which pointer is non-null, and writing returns the
 * sink's first failure.
 */
#include "report/table/finding_log.hpp"

#include <algorithm>

#include "report/table/actionable.hpp"
#include "report/table/values.hpp"

namespace varkle::report::table {
namespace {

// Zero-pads to six digits and keeps longer numbers whole: 42 becomes "000042" and 1234567 stays
// "1234567".
std::string padded_number(std::size_t number) {
    std::string digits = std::to_string(number);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    return digits;
}

// Error ids are one-based: the error at position 0 is "E000001".
std::string error_id(const FindingLogTarget& target) { return "E" + padded_number(target.error_position + 1); }

// An error without a rule id is attributed to "scanner".
std::string error_rule(const ReportError& error) { return error.rule_id.value_or("scanner"); }

std::vector<std::string> header_lines(const ReportSummary& summary) {
    // The header ends with the "Issue Index" title; its size, not a fixed count, feeds the detail
    // line arithmetic in write_finding_log.
    return {
        "Varkle Finding Log",
        "Scan summary | verdict: " + summary.verdict + " | findings: " + std::to_string(summary.matched_findings) +
            " | blocking: " + std::to_string(summary.blocking_findings) +
            " | ignored: " + std::to_string(summary.ignored_findings) +
            " | review: " + std::to_string(summary.review_signals) +
            " | errors: " + std::to_string(summary.error_count),
        "Read the Issue Index first, then jump to each exact detail line.",
        "",
        "Issue Index",
    };
}

// An index line up to, not including, its detail line number.
std::string index_prefix(const FindingLogTarget& target) {
    // A target with a non-null error is an error; otherwise the finding pointer is dereferenced
    // and must be set.
    if (target.error != nullptr) {
        // Errors show the fixed status scanner_error, and "-" when they have no location.
        return error_id(target) + " | scanner_error | " + error_rule(*target.error) + " | " +
               error_location(target.error->location) + " | detail line ";
    }
    const Finding& finding = *target.finding;
    return finding.finding_id + " | " + target.status + " | " + finding.rule_id.str() + " | " +
           location_text(finding.location) + " | detail line ";
}

std::vector<std::string> error_log_entry(const FindingLogTarget& target) {
    const ReportError& error = *target.error;
    // Seven lines ending with an empty one, which separates this block from the next and counts
    // toward the index arithmetic.
    return {
        "Error " + error_id(target),
        "Status: scanner_error (unsuppressible)",
        "Rule: " + error_rule(error),
        "Primary location: " + error_location(error.location),
        "Error: " + error.message,
        "Action: inspect this complete error and its source context; a scanner error cannot be suppressed.",
        "",
    };
}

std::vector<std::string> finding_log_entry(const Report& report, const FindingLogTarget& target) {
    const Finding& finding = *target.finding;
    const Evaluation& evaluation = finding.evaluation;
    const Diagnostic& diagnostic = finding.diagnostic;
    const RuleTexts& rule = diagnostic.texts();
    std::vector<std::string> lines;
    lines.push_back("Finding " + finding.finding_id);
    lines.push_back("Status: " + target.status);
    lines.push_back("Rule: " + finding.rule_id.str() + " v" + std::to_string(finding.rule_version));
    lines.push_back("Policy mode: " + std::string(policy::mode_text(finding.policy_mode)));
    lines.push_back("Primary location: " + location_text(finding.location) + " | symbol: " + finding.symbol);
    // Related symbols and locations are paired by index, and the longer list's extra entries are
    // not shown: three symbols with two locations give two related lines.
    const std::size_t pairs = std::min(finding.related_symbols.size(), finding.related_locations.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        lines.push_back("Related location " + std::to_string(i + 1) + ": " +
                        location_text(finding.related_locations[i]) + " | symbol: " + finding.related_symbols[i]);
    }
    lines.push_back("Policy evaluation: " + evaluation.metric.str() + " = " + evaluation.observed.str() +
                    "; matches when " + evaluation.match_condition.str() + " " + evaluation.threshold.str());
    lines.push_back("Why it matched: " + finding.explanation());
    lines.push_back("Evidence: " + finding.evidence);
    lines.push_back("Signal: " + rule.signal);
    lines.push_back("Why it matters: " + rule.why_it_matters);
    lines.push_back("Remediation: " + rule.remediation);
    lines.push_back("Contract: " + rule.contract);
    lines.push_back("Reference URL: " + rule.reference_url);
    lines.push_back("Review guidance: " + rule.review);
    const policy::WhenToIgnore& guidance = finding_guidance(report, finding);
    lines.push_back("When to ignore [" + guidance.guidance_ref + "]");
    lines.push_back("Provenance: " + guidance.provenance);
    lines.push_back("Guidance source: " + guidance.source_url);
    lines.push_back("Guidance checked: " + guidance.checked_on);
    for (std::size_t i = 0; i < guidance.items.size(); ++i) {
        lines.push_back("  " + std::to_string(i + 1) + ". " + guidance.items[i]);
    }
    lines.push_back("Suppression form: varkle: ignore[" + finding.rule_id.str() + "] -- <non-empty reason>");
    // The accepted suppression line appears only when the finding carries a suppression.
    if (finding.suppression) {
        lines.push_back("Accepted suppression: " + location_text(finding.suppression->directive_location) +
                        " | reason: " + finding.suppression->reason);
    }
    lines.push_back(
        "Agent requirement: inspect the complete finding, reference, source, callers, and tests before proposing "
        "remediation or adding a suppression; never suppress merely to pass the hook.");
    // Only the primary excerpt is printed here, with source lines indented by two spaces; related
    // excerpts are not.
    if (const auto& excerpt = finding.source_excerpt) {
        lines.push_back("Source excerpt: " + excerpt->path + ":" + std::to_string(excerpt->focus_line) + ":" +
                        std::to_string(excerpt->focus_column));
        for (const SourceLine& line : excerpt->lines) {
            lines.push_back(excerpt_line("  ", line.line == excerpt->focus_line, line.line, line.text));
        }
    } else {
        lines.push_back("Source excerpt: unavailable");
    }
    // The trailing empty line separates blocks and is part of the block size used to number the
    // index.
    lines.push_back("");
    return lines;
}

Result<void> write_line(const LogSink& sink, std::string_view line) {
    // One call per line keeps a failing stream from receiving anything after its first failure.
    std::string text;
    append_line(text, line);
    return sink(text);
}

}  // namespace

std::string error_location(const std::optional<Location>& location) {
    // Errors may lack a location, and "-" keeps the column filled.
    return location ? location_text(*location) : std::string("-");
}

std::vector<FindingLogTarget> finding_log_targets(const Report& report) {
    std::vector<FindingLogTarget> targets;
    // Errors keep their positions in the report, so their ids do not depend on how many findings
    // follow.
    for (std::size_t i = 0; i < report.errors.size(); ++i) {
        targets.push_back({&report.errors[i], i, nullptr, {}});
    }
    // Three separate passes group findings by category while keeping report order within each
    // group.
    for (const Finding& finding : report.findings) {
        if (finding.blocking) targets.push_back({nullptr, 0, &finding, "blocking"});
    }
    for (const Finding& finding : report.findings) {
        if (finding.status == "ignored_match") targets.push_back({nullptr, 0, &finding, "ignored"});
    }
    for (const Finding& finding : report.findings) {
        if (finding.status == "indicator") targets.push_back({nullptr, 0, &finding, "review"});
    }
    return targets;
}

FindingLogEntry log_entry(const Report& report, const FindingLogTarget& target) {
    if (target.error != nullptr) return {error_log_entry(target)};
    return {finding_log_entry(report, target)};
}

Result<void> write_finding_log(const Report& report, const LogSink& sink) {
    // Blocks are built in full before any write, because each index line needs the sizes of all
    // earlier blocks.
    const std::vector<FindingLogTarget> targets = finding_log_targets(report);
    const std::vector<std::string> header = header_lines(report.summary);
    std::vector<std::string> prefixes;
    std::vector<FindingLogEntry> entries;
    for (const FindingLogTarget& target : targets) {
        prefixes.push_back(index_prefix(target));
        entries.push_back(log_entry(report, target));
    }

    // Every entry is written as one line (a line feed inside a text is escaped), so the index counts entries:
    // the header, one index line per target and the empty line after the index come before the first block.
    std::size_t detail_line = header.size() + targets.size() + 2;

    for (const std::string& line : header) {
        // Each write returns early with the sink's failure, so nothing later is sent after it.
        if (auto written = write_line(sink, line); !written) return written;
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (auto written = write_line(sink, prefixes[i] + std::to_string(detail_line)); !written) return written;
        // Each block's size advances the counter: an error block of seven lines moves the next
        // start from 10 to 17.
        detail_line += entries[i].detail.size();
    }
    // This empty line is one of the two lines that the starting count adds beyond the header and
    // the index.
    if (auto written = write_line(sink, ""); !written) return written;
    for (const FindingLogEntry& entry : entries) {
        for (const std::string& line : entry.detail) {
            if (auto written = write_line(sink, line); !written) return written;
        }
    }
    return {};
}

}  // namespace varkle::report::table
