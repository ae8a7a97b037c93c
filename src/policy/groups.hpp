#pragma once
// Rule groups: named sets of rules that follow from the pack, chosen by the policy's default_groups and the
// group selectors of the command line.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "policy/policy.hpp"
#include "policy/registry.hpp"
#include "policy/selection_options.hpp"
#include "policy/resolved_selection.hpp"
#include "sys/result.hpp"

namespace varkle::policy {

// Group name to its rule ids, both in ascending byte order.
using GroupDefinitions = std::map<std::string, std::set<std::string>>;

// "all", the evaluator groups "source" and "evidence", and one group per smell category of the pack
// (also when no rule maps to it).
GroupDefinitions group_definitions(const Registry& registry);

// The selector names after validation, as sets.
struct NamedGroupSelection {
    std::set<std::string> defaults;
    std::set<std::string> included;
    std::set<std::string> only;
    std::set<std::string> excluded;
};

// --only-group may be combined with --no-group only.
Result<void> validate_selection_options(const SelectionOptions& options);

// Conflicts first, then repeated names, then empty defaults, then names that are no group.
Result<NamedGroupSelection> normalized_group_selection(const std::vector<std::string>& default_groups,
                                                       const SelectionOptions& options,
                                                       const GroupDefinitions& groups);

// Adds every rule of every named group; the names must be groups.
void add_group_rules(std::set<std::string>& target, const std::set<std::string>& names, const GroupDefinitions& groups);

// Needs a policy whose rule entries were validated against the registry.
Result<ResolvedSelection> resolve_selection(const Policy& policy, const Registry& registry,
                                            const SelectionOptions& options);

}  // namespace varkle::policy
