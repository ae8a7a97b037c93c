#pragma once
// Parsing a policy text against its pack: strict reading, every validation in a fixed order (the first
// failure is the only one reported), and the resolution of the rule groups.

#include <cstdint>
#include <string_view>

#include "policy/policy.hpp"
#include "policy/registry.hpp"
#include "policy/selection_options.hpp"
#include "sys/result.hpp"

namespace varkle::policy {

inline constexpr std::uint32_t POLICY_SCHEMA_VERSION = 2;

// `registry` must be the one registry_for_policy returned for the same text.
Result<Policy> parse_with_selection(std::string_view text, const Registry& registry,
                                    const SelectionOptions& options);
// parse_with_selection with no group selectors.
Result<Policy> parse(std::string_view text, const Registry& registry);

// The validation steps, in the order parse_with_selection runs them.
Result<void> validate_policy_header(const Policy& policy, const Registry& registry);
Result<void> validate_scope(const Policy& policy, const Registry& registry);
Result<void> validate_budgets_and_exceptions(const Policy& policy);
Result<void> validate_exclusions(const Policy& policy);
Result<void> validate_selected_rules(const Policy& policy, const Registry& registry);
Result<void> validate_rule_parameters(const Policy& policy, const Registry& registry);

// Whether a parameter value is out of the range its name implies (percent, basis points, minimum_...).
bool invalid_parameter(std::string_view name, std::uint64_t value);

}  // namespace varkle::policy
