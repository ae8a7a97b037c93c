#pragma once
// Findings worked out away from the report, so that the per-item work of a rule family can run on every core:
// each item fills its own `PendingFindings`, which makes each record ready on the item's thread
// (`Report::prepare_record`), and the lists are recorded into the report in item order, which gives the very
// records that recording directly would.
//
// Evidence that names a provider needs the report's provider catalog, which only recording may grow: such a
// finding is held as given and made when recorded.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/value.hpp"
#include "parallel/ordered_map.hpp"
#include "policy/policy.hpp"
#include "report/report.hpp"

namespace varkle::patterns {

class PendingFindings {
public:
    // Records are made with `report`'s rule data and text pool; nothing else of it is touched until `record`.
    PendingFindings(const policy::Policy& policy, report::Report& report) : policy_(&policy), report_(&report) {}
    // Only to be assigned to: the room the parallel map fills.
    PendingFindings() = default;

    // Same meaning as the report's calls of the same names.
    void finding(std::string_view rule_id, std::string symbol, const report::Location& location,
                 std::string_view metric, json::Value value, std::string_view comparison, json::Value threshold,
                 bool matched, json::Value evidence);
    void finding_with_relations(std::string_view rule_id, std::string symbol, const report::Location& location,
                                std::string_view metric, json::Value value, std::string_view comparison,
                                json::Value threshold, bool matched, report::FindingRelations relations);

    // As `finding`, with the evidence given as the compact JSON text of an object that names no provider and none
    // of the members the report leaves out of stored evidence ("complete", "measurements"): the text is then
    // already the stored form of both the measurement's and the finding's evidence, and no value is built only to
    // be written back. `threshold` is read only when `matched`.
    void finding_with_evidence_text(std::string_view rule_id, std::string symbol, const report::Location& location,
                                    std::string_view metric, json::Value value, std::string_view comparison,
                                    json::Value threshold, bool matched, std::string evidence,
                                    std::vector<std::string> related_symbols = {},
                                    std::vector<report::Location> related_locations = {});

    // Records every finding, in the order they were added, and leaves nothing held.
    void record();

private:
    // A finding whose evidence names a provider; the rule id, metric and comparison texts are the rules' own
    // constants, held by view.
    struct Held {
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
    const policy::Policy* policy_ = nullptr;
    report::Report* report_ = nullptr;
    std::vector<std::variant<report::PendingRecord, Held>> pending_;
};

// Runs `work(item, pending)` for every item on every core, then records what each item found, in item order.
// `items` is anything `parallel::ordered_map` maps over (a vector, a span).
template <typename Items, typename Work>
void record_each(const Items& items, const policy::Policy& policy, report::Report& report, Work work) {
    std::vector<PendingFindings> found = parallel::ordered_map<PendingFindings>(
        items, [] { return 0; },
        [&work, &policy, &report](int, const auto& item) {
            PendingFindings pending(policy, report);
            work(item, pending);
            return pending;
        });
    for (PendingFindings& pending : found) pending.record();
}

}  // namespace varkle::patterns
