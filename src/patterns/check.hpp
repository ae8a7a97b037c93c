#pragma once
// The Rust pattern rules: run once per scan over the finished facts, after the size metrics.

#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"

namespace varkle::patterns {

void check(const scan::Facts& facts, const policy::Policy& policy, report::Report& report);

}  // namespace varkle::patterns
