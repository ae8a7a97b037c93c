#pragma once

#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"

namespace varkle::patterns {

void dispatch(const scan::Facts& facts, const policy::Policy& policy, report::Report& report);

}  // namespace varkle::patterns
