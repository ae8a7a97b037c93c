#pragma once
// Finds, validates and resolves every directive comment of the captured files:
//
//     // varkle: ignore[exact-rule-id] -- non-empty reason
//
// on a line of its own above a declaration ("#" as the marker in Python). Never fails: every rejected
// directive becomes a SuppressionError. The result goes whole to `apply`.

#include <map>
#include <string>

#include "policy/registry.hpp"
#include "suppressions/model.hpp"

namespace varkle::suppressions {

// `files`: relative path -> text, as captured. Of the registry only `language` and the rule ids are read;
// every rule of the pack counts, whatever the policy selects.
ParsedSuppressions parse(const std::map<std::string, std::string>& files, const policy::Registry& registry);

}  // namespace varkle::suppressions
