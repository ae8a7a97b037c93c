#pragma once
// How the Rust pattern rules read their thresholds, and the one share comparison they all use.

#include <cstdint>
#include <string_view>

#include "policy/policy.hpp"

namespace varkle::patterns {

// The policy's value of a rule parameter; a validated policy names every parameter of its pack.
std::uint64_t parameter(const policy::Policy& policy, std::string_view rule_id, std::string_view name);

// 100 × part ≥ percent × whole, in unsigned 128-bit so that no product overflows and no ratio is rounded.
bool share_at_least(std::uint64_t part, std::uint64_t whole, std::uint64_t percent);

// 100 × part ≤ percent × whole, in unsigned 128-bit.
bool share_at_most(std::uint64_t part, std::uint64_t whole, std::uint64_t percent);

}  // namespace varkle::patterns
