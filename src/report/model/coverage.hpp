#pragma once
// Coverage: one row per smell of the pack, in pack order, with one entry per rule of the smell. Written as
// free-form objects, keys in ascending order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/value.hpp"

namespace varkle::report {

struct CoverageRule {
    std::string rule_id;
    std::uint32_t version = 0;
    std::string kind;
    std::string implementation;  // "implemented" or "not_implemented"
    std::string contract;
    std::vector<std::string> required_inputs;
    std::vector<std::string> groups;  // the rule's policy groups
    std::string mode;                 // the policy's mode text
    bool selected = false;
    // From the rule's reviewer guidance; `review` is research-gated.
    std::string smell_id;
    std::string smell;
    std::string category;
    std::string pattern_type;
    std::string certainty;
    std::string signal;
    std::string why_it_matters;
    std::string review;
    std::string remediation;
    std::string reference_url;
    std::optional<std::string> measurement_status;  // set when the report is finished
};

struct CoverageRow {
    std::string smell_id;
    std::string smell;
    std::string category;
    std::string applicability;
    std::string reference_url;
    std::vector<CoverageRule> rules;
};

// The row as written, with the fixed reference check in every rule.
json::Value coverage_value(const CoverageRow& row);

}  // namespace varkle::report
