#pragma once
// Data clumps: the same named, typed parameters declared together by several functions. Every subset of
// exactly "minimum_group_size" slots of each function is a group; a group that at least "minimum_declarations"
// functions declare is reported, each qualifying subset on its own. The enumeration of the whole scan is bounded
// by the policy's `maximum_group_combinations`: running out is a global error and the rule then records nothing.

#include <string_view>
#include <vector>

#include "patterns/data_clumps.hpp"
#include "policy/policy.hpp"
#include "portable/facts.hpp"
#include "report/report.hpp"

namespace varkle::portable::rules {

void clumps(const Facts& facts, const policy::Policy& policy, std::string_view language, report::Report& report);

// The (name, type) slots of a function: its parameters without receivers ("self", "cls", "this"), each once,
// ascending.
std::vector<patterns::NamedPair> function_slots(const FunctionFact& function);

}  // namespace varkle::portable::rules
