#pragma once
// How the Rust pattern rules read their thresholds.

#include <cstdint>
#include <string_view>

#include "policy/policy.hpp"

namespace varkle::patterns {

// The policy's value of a rule parameter; a validated policy names every parameter of its pack.
std::uint64_t parameter(const policy::Policy& policy, std::string_view rule_id, std::string_view name);

}  // namespace varkle::patterns
