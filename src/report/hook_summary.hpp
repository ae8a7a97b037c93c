#pragma once
// The short summary a commit hook prints when the finding log holds the details.

#include <optional>
#include <string>
#include <string_view>

#include "report/report.hpp"

namespace varkle::report {

// What a check run prints on standard output.
enum class StandardOutput { hook_summary, json_report, table };

// "--format json" always prints the JSON report; otherwise a finding log replaces the table by the hook
// summary; the table is printed only without either.
StandardOutput standard_output_choice(bool log_requested, const std::optional<std::string>& format);

// Three lines, or four when a report path is given; paths as given on the command line, with their control
// characters shown escaped.
std::string hook_summary_text(const Report& report, std::string_view log_path,
                              const std::optional<std::string>& report_path);

// hook_summary_text() on standard output.
void print_hook_summary(const Report& report, std::string_view log_path,
                        const std::optional<std::string>& report_path);

}  // namespace varkle::report
