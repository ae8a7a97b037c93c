#pragma once
// The pattern rules of the Python and TypeScript packs over the merged facts of a scan, run after the size
// metrics.

#include <string_view>

#include "policy/policy.hpp"
#include "portable/facts.hpp"
#include "report/report.hpp"

namespace varkle::portable::rules {

// Class patterns, comment share, data clumps, duplicate functions: the order of their measurements in the report.
void patterns(const Facts& facts, const policy::Policy& policy, std::string_view language, report::Report& report);

}  // namespace varkle::portable::rules
