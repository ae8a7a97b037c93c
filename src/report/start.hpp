#pragma once
// The opening every scanner shares: a new report for the input, with the "required detector not
// implemented" errors already recorded.

#include "input/input.hpp"
#include "policy/policy.hpp"
#include "policy/registry.hpp"
#include "report/report.hpp"

namespace varkle::report {

// Report::create and begin_scan with the input, then record_missing_detectors.
Report start_scan(const input::Input& input, const policy::Registry& registry);

// One error "required detector not implemented: <rule id>" for every rule that the pack leaves unimplemented
// and the policy requires, in pack order.
void record_missing_detectors(Report& report, const policy::Registry& registry, const policy::Policy& policy);

}  // namespace varkle::report
