#pragma once
// Data class (enough fields, hardly any operations beside constructors and accessors) and lazy class (too
// little of everything): one measurement per class and rule, the two rules interleaved class by class.

#include <string_view>

#include "policy/policy.hpp"
#include "portable/facts.hpp"
#include "report/report.hpp"

namespace varkle::portable::rules {

void class_patterns(const Facts& facts, const policy::Policy& policy, std::string_view language,
                    report::Report& report);

}  // namespace varkle::portable::rules
