#pragma once
// Findings worked out away from the report, so that the per-item work of a rule family can run on every core:
// each item fills its own `PendingFindings`, and the lists are recorded into the report in item order, which
// gives the very records that recording directly would.
//
// The rule id, metric and comparison texts are held by view: they are the rules' own constants.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/value.hpp"
#include "parallel/ordered_map.hpp"
#include "policy/policy.hpp"
#include "report/report.hpp"

namespace varkle::patterns {

class PendingFindings {
public:
    // Same meaning as the report's calls of the same names.
    void finding(std::string_view rule_id, std::string symbol, report::Location location, std::string_view metric,
                 json::Value value, std::string_view comparison, json::Value threshold, bool matched,
                 json::Value evidence);
    void finding_with_relations(std::string_view rule_id, std::string symbol, report::Location location,
                                std::string_view metric, json::Value value, std::string_view comparison,
                                json::Value threshold, bool matched, report::FindingRelations relations);

    // Records every held finding, in the order they were added, and leaves nothing held.
    void record(const policy::Policy& policy, report::Report& report);

private:
    struct Pending {
        std::string_view rule_id;
        std::string symbol;
        report::Location location;
        std::string_view metric;
        json::Value value;
        std::string_view comparison;
        json::Value threshold;
        bool matched = false;
        report::FindingRelations relations;
    };
    std::vector<Pending> pending_;
};

// Runs `work(item, pending)` for every item on every core, then records what each item found, in item order.
template <typename Item, typename Work>
void record_each(const std::vector<Item>& items, const policy::Policy& policy, report::Report& report, Work work) {
    std::vector<PendingFindings> found = parallel::ordered_map<PendingFindings>(
        items, [] { return 0; },
        [&work](int, const Item& item) {
            PendingFindings pending;
            work(item, pending);
            return pending;
        });
    for (PendingFindings& pending : found) pending.record(policy, report);
}

}  // namespace varkle::patterns
