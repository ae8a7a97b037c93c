#pragma once
// The finding log: every report error and every blocking, ignored and review finding, first as an issue
// index whose lines name the log line at which each detail block begins, then the blocks themselves.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/report.hpp"
#include "sys/result.hpp"

namespace varkle::report::table {

// One issue of the log: an error (its zero-based position in the report's errors) or a finding with the
// status word it is listed under ("blocking", "ignored" or "review").
struct FindingLogTarget {
    const ReportError* error = nullptr;
    std::size_t error_position = 0;
    const Finding* finding = nullptr;
    std::string status;
};

// The detail block of one target; its last line is empty. A line feed inside a line (a path or a message can
// hold one) is written escaped, so every line is one line of the log.
struct FindingLogEntry {
    std::vector<std::string> detail;
};

// Receives the log's bytes in order; the first failure ends the writing.
using LogSink = std::function<Result<void>(std::string_view bytes)>;

// Errors in report order, then blocking findings, then ignored ones, then review signals.
std::vector<FindingLogTarget> finding_log_targets(const Report& report);
FindingLogEntry log_entry(const Report& report, const FindingLogTarget& target);
// "path:line:column", or "-" without a location.
std::string error_location(const std::optional<Location>& location);

// Writes the log of a finished report; returns the first failure of the sink.
Result<void> write_finding_log(const Report& report, const LogSink& sink);

}  // namespace varkle::report::table
