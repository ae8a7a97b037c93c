#pragma once
// Repeated enum dispatch: local enums that are switched on by `match` in many distinct callables. The scan
// gathers each body's dispatch sites (scan/extract/dispatch.hpp); a site with at least "minimum_arms" arms marks
// its enum as dispatched in the callable. One measurement per dispatched enum compares the number of
// dispatching callables with "minimum_sites". No scrutinee types are inferred.

#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"

namespace varkle::patterns {

void dispatch(const scan::Facts& facts, const policy::Policy& policy, report::Report& report);

}  // namespace varkle::patterns
