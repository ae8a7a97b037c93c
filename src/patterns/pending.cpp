#include "patterns/pending.hpp"

namespace varkle::patterns {

void PendingFindings::finding(std::string_view rule_id, std::string symbol, report::Location location,
                              std::string_view metric, json::Value value, std::string_view comparison,
                              json::Value threshold, bool matched, json::Value evidence) {
    finding_with_relations(rule_id, std::move(symbol), std::move(location), metric, std::move(value), comparison,
                           std::move(threshold), matched, report::FindingRelations{std::move(evidence), {}, {}});
}

void PendingFindings::finding_with_relations(std::string_view rule_id, std::string symbol,
                                             report::Location location, std::string_view metric, json::Value value,
                                             std::string_view comparison, json::Value threshold, bool matched,
                                             report::FindingRelations relations) {
    pending_.push_back(Pending{rule_id, std::move(symbol), std::move(location), metric, std::move(value), comparison,
                               std::move(threshold), matched, std::move(relations)});
}

void PendingFindings::record(const policy::Policy& policy, report::Report& report) {
    for (Pending& held : pending_)
        report.finding_with_relations(policy, held.rule_id, std::move(held.symbol), std::move(held.location),
                                      held.metric, std::move(held.value), held.comparison, std::move(held.threshold),
                                      held.matched, std::move(held.relations));
    pending_.clear();
}

}  // namespace varkle::patterns
