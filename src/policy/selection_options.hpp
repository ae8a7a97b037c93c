#pragma once
// The rule-group selectors of one command as the command line fills them; groups.hpp gives them their meaning.

#include <string>
#include <vector>

namespace varkle::policy {

// The empty default (no selectors) is what `contracts validate` uses.
struct SelectionOptions {
    std::vector<std::string> included_groups;  // each --group, in argument order
    std::vector<std::string> only_groups;      // each --only-group
    std::vector<std::string> excluded_groups;  // each --no-group
    bool all_groups = false;
    bool no_default_groups = false;
};

}  // namespace varkle::policy
