#pragma once
// "rust.primitive_slots": slot populations (fields of a struct or variant, parameters of a callable) spelled
// mostly with primitive and string types.

#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"

namespace varkle::patterns {

void primitives(const scan::Facts& facts, const policy::Policy& policy, report::Report& report);

}  // namespace varkle::patterns
