#pragma once
// A policy file loaded for a read-only command: its text, the registry of its pack and the parsed policy.

#include <string>

#include "policy/policy.hpp"
#include "policy/registry.hpp"
#include "policy/selection_options.hpp"
#include "sys/result.hpp"

namespace varkle::policy {

struct LoadedPolicy {
    std::string text;
    Registry registry;
    Policy policy;
};

// The whole file as UTF-8 text, or "cannot read policy: " and the error text.
Result<std::string> read_policy_text(const std::string& path);

// Reads the file once, finds its pack and parses the text against it with the given selectors.
Result<LoadedPolicy> load_policy(const std::string& path, const SelectionOptions& options);

}  // namespace varkle::policy
