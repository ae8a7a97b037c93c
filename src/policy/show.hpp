#pragma once
// `policy show`: the policy resolved with the command's group selectors, as a table or a JSON document.

#include <optional>
#include <string>
#include <vector>

#include "json/value.hpp"
#include "policy/policy.hpp"
#include "policy/registry.hpp"
#include "policy/selection_options.hpp"
#include "sys/result.hpp"

namespace varkle::policy {

// The arguments of `policy show`.
struct ShowOptions {
    std::string policy_path;
    std::optional<std::string> format;  // "table" or "json"
    SelectionOptions selection;
};

// Loads, validates and resolves the policy, then prints it; status 0. Nothing is printed on failure.
Result<int> show_policy(const ShowOptions& options);

// One free JSON object per rule of the registry, in pack order. Relies on a validated registry and policy.
std::vector<json::Value> resolved_policy_rules(const Registry& registry, const Policy& policy);

// The whole guidance record as a free JSON object.
json::Value guidance_value(const WhenToIgnore& record);

// The pretty-printed document with every object's keys in ascending byte order, and a final line feed.
std::string policy_json_text(const ShowOptions& options, const Registry& registry, const Policy& policy,
                             const std::vector<json::Value>& rows);
// The text table, every line ending in a line feed.
std::string policy_table_text(const ShowOptions& options, const Registry& registry, const Policy& policy,
                              const std::vector<json::Value>& rows);

Result<void> print_policy_json(const ShowOptions& options, const Registry& registry, const Policy& policy,
                               const std::vector<json::Value>& rows);
void print_policy_table(const ShowOptions& options, const Registry& registry, const Policy& policy,
                        const std::vector<json::Value>& rows);

}  // namespace varkle::policy
