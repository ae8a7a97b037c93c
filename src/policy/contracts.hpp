#pragma once
// `contracts validate`: proves that a policy is valid for its pack and prints one line of counts.

#include <string>

#include "sys/result.hpp"

namespace varkle::policy {

// Prints {"status":"valid_contracts","smells":S,"rules":R,"implemented_rules":I,"active_rules":A} and a line
// feed; status 0. Group selectors play no part.
Result<int> validate_contracts(const std::string& policy_path);

}  // namespace varkle::policy
