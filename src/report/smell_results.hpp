#pragma once
// One answer per smell of the pack: what this scan says about it. The state algebra fails closed: an
// incomplete detector makes the smell an error, and no match is never stated as absence.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/finding.hpp"
#include "report/model/results.hpp"

namespace varkle::report {

struct Report;

struct SmellStateInputs {
    bool applicable = false;
    bool incomplete = false;
    std::uint64_t blocking_findings = 0;
    std::uint64_t ignored_findings = 0;
    std::uint64_t review_signals = 0;
    bool measured = false;
    bool pending = false;
    bool excluded = false;
};

struct SmellStatus {
    SmellState state = SmellState::Disabled;
    CoverageStatus coverage = CoverageStatus::Disabled;

    friend bool operator==(const SmellStatus&, const SmellStatus&) = default;
};

SmellStatus smell_state(const SmellStateInputs& inputs);
SmellState measured_state(std::uint64_t blocking_findings, std::uint64_t ignored_findings,
                          std::uint64_t review_signals, bool measured, bool pending, bool excluded);
CoverageStatus measured_coverage(bool measured, bool pending, bool excluded);

// One result per coverage row, in row order, over the whole report (no file list) or restricted to the
// files of one implementation (ascending byte order). Reads a report whose rows carry "measurement_status".
std::vector<SmellResult> build_smell_results(const Report& report,
                                             const std::optional<std::vector<std::string>>& source_files);

// Scope tests by binary search in an ascending file list: the primary path or any related path is in it.
bool measurement_in_source_files(const Measurement& measurement, const std::vector<std::string>& source_files);
bool finding_in_source_files(const Finding& finding, const std::vector<std::string>& source_files);
bool path_in_source_files(std::string_view path, const std::optional<std::vector<std::string>>& source_files);

// The summary of one implementation's smell results.
ImplementationSummary implementation_summary(const std::vector<SmellResult>& results);

}  // namespace varkle::report
