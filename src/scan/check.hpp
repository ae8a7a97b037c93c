#pragma once
// The Rust source model: creates the report, records the size metrics and keeps the facts that the pattern
// rules read afterwards (the Rust scanner entry, main/scanners.hpp, runs them).
//
// Stages, in order: parse every captured file, outline its modules and take each module's declaration and
// callable steps from its tree, which goes right after (scan/parse.hpp); find the files `mod` declarations name
// and the root files (scan/references.hpp); build the module tree and check its coverage
// (scan/graph/modules.hpp); record the declarations (scan/extract/declarations.hpp), then resolve and record the
// callables (scan/extract/callables.hpp) and the per-type metrics (scan/extract/types.hpp).
// The scan stops early, returning the report with its errors, when a file does not parse, when an error stands
// after the reference pass or after the module tree, when there is no root file, and at the first failing
// declaration.

#include "input/input.hpp"
#include "policy/registry.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"
#include "scan/parse.hpp"

namespace varkle::scan {

struct SourceModel {
    Facts facts;
    bool complete = false;  // every stage ran; only complete facts go to the pattern rules
};

// Never fails: every problem of the scanned code is recorded in the returned report. `hook`, when set, sees every
// file's parse (scan/parse.hpp).
report::Report check(const input::Input& input, const policy::Registry& registry, SourceModel& model,
                     const TreeHook& hook = {});

}  // namespace varkle::scan
