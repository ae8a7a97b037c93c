#pragma once
// A user's policy file in memory: which rules run, in which mode, with which thresholds. A Policy exists only
// as the result of a successful parse and is read-only afterwards.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.hpp"
#include "policy/resolved_selection.hpp"

namespace varkle::policy {

enum class Mode { Required, Report, Off };

// "required", "report" or "off": the form read from and written to JSON.
std::string_view mode_text(Mode mode);

struct Limits {
    std::uint64_t maximum_files = 0;
    std::uint64_t maximum_pairs = 0;
    std::uint64_t maximum_group_combinations = 0;
};

// The policy's entry for one rule.
struct Selection {
    std::uint32_t version = 0;
    Mode mode = Mode::Report;
    std::map<std::string, std::uint64_t> parameters;
};

// The defaults of a policy without a default_groups member.
std::vector<std::string> all_default_groups();

struct Policy {
    std::uint32_t schema_version = 0;
    std::string rule_pack;
    std::string scanner_version;
    std::string scope;
    std::vector<std::string> default_groups;
    std::vector<std::string> exclude_directories;
    Limits limits;
    std::map<std::string, Selection> rules;
    std::vector<json::Value> exceptions;
    // Set by the last step of parsing; never read from the file.
    ResolvedSelection resolved;

    // The rule is chosen by the groups.
    bool selected(std::string_view rule_id) const;
    // The rule is chosen and its mode is not Off: only enabled rules run.
    bool enabled(std::string_view rule_id) const;
    // The rule's mode is Required, whatever the selection.
    bool required(std::string_view rule_id) const;
    // The policy's value of a parameter of a rule. Validation guarantees an entry for every rule and parameter
    // of the pack; asking for anything else is an internal error.
    std::uint64_t parameter(std::string_view rule_id, std::string_view name) const;

    // The entry of a rule of the pack; a miss is an internal error.
    const Selection& selection(std::string_view rule_id) const;
};

}  // namespace varkle::policy
