#pragma once
// The table: what a person at a terminal reads after a check run. A scope and a summary line, then per
// implementation its smell results, its matched evidence and one detail block per matched finding; report
// errors go to standard error after everything else.

#include <string>

#include "report/report.hpp"

namespace varkle::report::table {

struct TableText {
    std::string standard_output;
    std::string standard_error;  // one "ERROR: " line per report error
};

// Renders a finished report (findings sorted and numbered, excerpts attached).
TableText render_table(const Report& report);

// Writes render_table() to standard output, a piece at a time, then its error lines to standard error.
void print_table(const Report& report);

}  // namespace varkle::report::table
