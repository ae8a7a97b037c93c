#pragma once
// The JSON forms of a ResolvedSelection.

#include <string>

#include "json/value.hpp"
#include "policy/resolved_selection.hpp"

namespace varkle::policy {

// Compact JSON, members in declared order, no white space: the exact bytes that the input digest and the
// report's policy_selection use.
std::string selection_json(const ResolvedSelection& selection);

// A free JSON object of the same members (keys then come out in ascending byte order).
json::Value selection_value(const ResolvedSelection& selection);

}  // namespace varkle::policy
