/*
 * Implements `rust.repeated_dispatch`: `dispatch` groups callables by the enum their dispatch
 * sites name, and `record` turns each group into one finding. A site counts only when it has at
 * least minimum_arms arms. The std::map and std::set keep enums in key order and callables in
 * index order, so findings and their related lists come out in a fixed order. Findings go straight
 * to the report, not through PendingFindings.
 */
#include "patterns/repeated_dispatch.hpp"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "json/value.hpp"

namespace varkle::patterns {

namespace {

constexpr std::string_view REPEATED_DISPATCH = "rust.repeated_dispatch";

// The lowest-indexed callable gives the finding's location and is left out of the relations, while
// the evidence lists every callable, it included; a group is never empty, since `dispatch` creates
// a key only by inserting an index.
void record(const scan::Facts& facts, const policy::Policy& policy, report::Report& report,
            const std::string& key, const std::set<std::size_t>& callables, std::uint64_t sites,
            std::uint64_t arms) {
    const scan::Function* first = nullptr;
    json::Value symbols = json::Value::array();
    report::FindingRelations relations;
    for (std::size_t index : callables) {
        const scan::Function& function = facts.functions[index];
        symbols.push(function.symbol);
        if (first == nullptr) {
            first = &function;
            continue;
        }
        relations.symbols.push_back(function.symbol);
        relations.locations.push_back(function.location);
    }
    const std::uint64_t count = callables.size();
    relations.evidence = json::Value::object();
    relations.evidence.set("callables", std::move(symbols));
    relations.evidence.set("minimum_arms", arms);
    relations.evidence.set("scope", "resolved_local_enum_variant_patterns_not_scrutinee_type_inference");
    // With minimum_sites 3, an enum dispatched in three callables matches, while one callable
    // matching on it several times still counts once.
    report.finding_with_relations(policy, REPEATED_DISPATCH, key, first->location,
                                  "distinct named callable dispatch sites", json::Value(count),
                                  ">=", json::Value(sites), count >= sites, std::move(relations));
}

}  // namespace

void dispatch(const scan::Facts& facts, const policy::Policy& policy, report::Report& report) {
    if (!policy.enabled(REPEATED_DISPATCH)) return;
    const std::uint64_t arms = policy.parameter(REPEATED_DISPATCH, "minimum_arms");
    const std::uint64_t sites = policy.parameter(REPEATED_DISPATCH, "minimum_sites");
    std::map<std::string, std::set<std::size_t>> groups;
    for (std::size_t i = 0; i < facts.functions.size(); ++i)
        for (const scan::DispatchSite& site : facts.functions[i].dispatch)
            if (site.arms >= arms) groups[site.enumeration].insert(i);
    for (const auto& [key, callables] : groups) record(facts, policy, report, key, callables, sites, arms);
}

}  // namespace varkle::patterns
