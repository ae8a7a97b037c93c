#pragma once
// Comment share: functions whose comment-only rows take a large share of their code and comment rows. One
// measurement per function with at least one such row.

#include <string_view>

#include "policy/policy.hpp"
#include "portable/facts.hpp"
#include "report/report.hpp"

namespace varkle::portable::rules {

void comments(const Facts& facts, const policy::Policy& policy, std::string_view language, report::Report& report);

}  // namespace varkle::portable::rules
