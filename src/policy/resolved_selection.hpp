#pragma once
// The outcome of rule-group selection, stored in every parsed Policy and copied into reports.

#include <map>
#include <string>
#include <vector>

namespace varkle::policy {

// Fields in declared order: the compact JSON form writes them in this order.
struct ResolvedSelection {
    std::vector<std::string> default_groups;
    std::vector<std::string> included_groups;
    std::vector<std::string> only_groups;
    std::vector<std::string> excluded_groups;
    bool all_groups = false;
    bool no_default_groups = false;
    std::map<std::string, std::vector<std::string>> available_groups;
    std::vector<std::string> selected_rule_ids;
    std::vector<std::string> active_rule_ids;
    std::vector<std::string> excluded_rule_ids;
    std::map<std::string, std::vector<std::string>> rule_groups;

    bool operator==(const ResolvedSelection&) const = default;
};

}  // namespace varkle::policy
