#pragma once
// The Rust source model: creates the report, records the size metrics and keeps the facts that the pattern
// rules read afterwards (the Rust scanner entry, main/scanners.hpp, runs them).
//
// Stages, in order: parse every captured file and outline its modules (scan/parse.hpp), find the files `mod`
// declarations name and the root files (scan/references.hpp), build the module tree and check its coverage
// (scan/graph/modules.hpp), extract declarations (scan/extract/declarations.hpp), then the per-type metrics
// (scan/extract/types.hpp).
// The scan stops early, returning the report with its errors, when a file does not parse, when an error stands
// after the reference pass or after the module tree, when there is no root file, and at the first failing
// declaration. Every syntax tree is released before `check` returns: the facts keep what the pattern rules read.

#include <thread>

#include "input/input.hpp"
#include "policy/registry.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"
#include "scan/parse.hpp"

namespace varkle::scan {

struct SourceModel {
    Facts facts;
    bool complete = false;  // every stage ran; only complete facts go to the pattern rules
    // Hands the released trees' memory back to the system beside the pattern rules; joined with the model.
    std::jthread release;
};

// Never fails: every problem of the scanned code is recorded in the returned report.
report::Report check(const input::Input& input, const policy::Registry& registry, SourceModel& model);

}  // namespace varkle::scan
