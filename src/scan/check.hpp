#pragma once
// The Rust scan: creates the report and records everything the Rust rules find.
//
// Stages, in order: parse every captured file (scan/parse.hpp), find the files `mod` declarations name and the
// root files (scan/references.hpp), build the module tree and check its coverage (scan/graph/modules.hpp),
// extract declarations (scan/extract/declarations.hpp), then the per-type metrics (scan/extract/types.hpp).
// The scan stops early, returning the report with its errors, when a file does not parse, when an error stands
// after the reference pass or after the module tree, when there is no root file, and at the first failing
// declaration.

#include "input/input.hpp"
#include "policy/registry.hpp"
#include "report/report.hpp"

namespace varkle::scan {

// Never fails: every problem of the scanned code is recorded in the returned report.
report::Report check(const input::Input& input, const policy::Registry& registry);

}  // namespace varkle::scan
