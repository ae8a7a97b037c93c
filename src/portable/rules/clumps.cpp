/*
 * Finds data clumps: groups of (name, type) parameter pairs that several functions all declare.
 * Each function's distinct non-receiver pairs are enumerated into every group of the configured
 * size. Each group collects the indices of the functions that hold it. A group held by enough
 * functions becomes one finding anchored at its first function.
 */
#include "portable/rules/clumps.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "json/value.hpp"

namespace varkle::portable::rules {

namespace {

using Supports = std::map<patterns::SlotGroup, std::set<std::size_t>>;

void record_clump(const Facts& facts, const policy::Policy& policy, std::string_view rule,
                  const patterns::SlotGroup& group, const std::set<std::size_t>& support, std::uint64_t size,
                  std::uint64_t minimum, report::Report& report) {
    // `support` is never empty here, because a group enters the map only together with an index.
    // Its lowest index is the earliest function in fact order and anchors the finding.
    const FunctionFact& first = facts.functions[*support.begin()];
    json::Value slots = json::Value::array();
    for (const auto& [name, type] : group) slots.push(json::Value::Array{json::Value(name), json::Value(type)});
    json::Value supporters = json::Value::array();
    report::FindingRelations relations;
    for (std::size_t index : support) {
        const FunctionFact& function = facts.functions[index];
        supporters.push(function.symbol);
        // The anchor is found by address; it appears in `supporting_symbols` but not in the
        // relations.
        if (&function == &first) continue;
        relations.symbols.push_back(function.symbol);
        relations.locations.push_back(function.location);
    }
    json::Value observed = json::Value::object();
    observed.set("declarations", static_cast<std::uint64_t>(support.size()));
    observed.set("slots", static_cast<std::uint64_t>(group.size()));
    json::Value threshold = json::Value::object();
    threshold.set("minimum_declarations", minimum);
    threshold.set("minimum_group_size", size);
    relations.evidence = json::Value::object();
    relations.evidence.set("slots", std::move(slots));
    relations.evidence.set("supporting_symbols", std::move(supporters));
    relations.evidence.set("type_interpretation", "exact_authored_syntax");
    report.finding_with_relations(policy, rule, first.symbol, first.location, "repeated named syntax group",
                                  std::move(observed), "both >=", std::move(threshold), true, std::move(relations));
}

}  // namespace

std::vector<patterns::NamedPair> function_slots(const FunctionFact& function) {
    std::vector<patterns::NamedPair> slots;
    slots.reserve(function.parameters.size());
    for (const Parameter& parameter : function.parameters) {
        // Receivers are dropped by exact name. Splat markers stay on names, so "*args" and "args"
        // are different slots.
        if (parameter.name == "self" || parameter.name == "cls" || parameter.name == "this") continue;
        slots.emplace_back(parameter.name, parameter.type);
    }
    // Sorting and deduplicating makes each pair count once and puts the slots in one order
    // whatever order the parameters were declared in.
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}

void clumps(const Facts& facts, const policy::Policy& policy, std::string_view language, report::Report& report) {
    const std::string rule = std::string(language) + ".data_clumps";
    if (!policy.enabled(rule)) return;
    const std::uint64_t size = policy.parameter(rule, "minimum_group_size");
    const std::uint64_t minimum = policy.parameter(rule, "minimum_declarations");
    std::uint64_t remaining = policy.limits.maximum_group_combinations;

    Supports supports;
    for (std::size_t index = 0; index < facts.functions.size(); ++index) {
        const std::vector<patterns::NamedPair> slots = function_slots(facts.functions[index]);
        // A function with fewer distinct slots than the group size can form no group.
        if (slots.size() < size) continue;
        patterns::SlotGroup chosen;
        std::vector<patterns::SlotGroup> groups;
        // On failure the rule reports the error and returns before the findings loop, so the rule
        // gives no findings for the file.
        if (auto enumerated = patterns::combinations(slots, size, 0, chosen, groups, remaining); !enumerated) {
            // Groups already counted are dropped as well: a partial enumeration would report a partial answer.
            report.error(enumerated.error());
            return;
        }
        // Equal groups from different functions merge under one key, and the index set counts each
        // function once per group.
        for (patterns::SlotGroup& group : groups) supports[std::move(group)].insert(index);
    }
    for (const auto& [group, support] : supports) {
        // A group declared by functions 2, 5 and 9 has a support of 3 and is reported when
        // `minimum_declarations` is 3 or less. Findings follow the map's group order.
        if (support.size() >= minimum) record_clump(facts, policy, rule, group, support, size, minimum, report);
    }
}

}  // namespace varkle::portable::rules
