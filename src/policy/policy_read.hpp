#pragma once
// Reading a policy text: the generic read that finds its pack, and the strict read into a Policy.
// Failures of the strict read carry the JSON reader's message alone; callers put their own words in front.

#include <string_view>

#include "policy/policy.hpp"
#include "policy/registry.hpp"
#include "sys/result.hpp"

namespace varkle::policy {

// The validated registry of the pack that the policy text names in its rule_pack member.
Result<Registry> registry_for_policy(std::string_view text);

// Every member defined by the format, no other and none twice; repeated rule ids and parameter names are
// refused; default_groups alone may be left out. `resolved` is left empty.
Result<Policy> read_policy(std::string_view text);

}  // namespace varkle::policy
