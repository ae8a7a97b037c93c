#pragma once
// The finding log of a finished report, as the report module offers it; the text outputs render it.

#include "report/report.hpp"
#include "report/table/finding_log.hpp"
#include "sys/result.hpp"

namespace varkle::report {

using table::LogSink;

// Writes the log to `sink` (one call per written line); returns the sink's first failure.
Result<void> write_finding_log(const Report& report, const LogSink& sink);

}  // namespace varkle::report
