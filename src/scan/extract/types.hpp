#pragma once
// The per-type metrics that need the callables: owned associated functions and their summed body code lines.

#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"

namespace varkle::scan {

// "rust.type_functions" and "rust.type_function_lines" for every struct and enum, in type-key order.
void record_type_metrics(const Facts& facts, const policy::Policy& policy, report::Report& report);

}  // namespace varkle::scan
