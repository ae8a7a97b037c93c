/*
 * Each finding call either prepares a report record at once with `Report::prepare_record`, or
 * holds the finding's arguments as given when the rule is enabled and its evidence cannot be
 * normalised without the provider catalog. `record` replays the list in insertion order. Prepared
 * records go to `Report::record` and held findings to `Report::finding_with_relations`. Every call
 * reads the policy and report pointers set by the constructor, so a default-made object must be
 * assigned first.
 */
#include "patterns/pending.hpp"

#include "json/writer.hpp"

namespace varkle::patterns {

// Wraps the bare evidence in relations with no related symbols or locations, so both entry points
// share one path.
void PendingFindings::finding(std::string_view rule_id, std::string symbol, const report::Location& location,
                              std::string_view metric, json::Value value, std::string_view comparison,
                              json::Value threshold, bool matched, json::Value evidence) {
    finding_with_relations(rule_id, std::move(symbol), location, metric, std::move(value), comparison,
                           std::move(threshold), matched, report::FindingRelations{std::move(evidence), {}, {}});
}

void PendingFindings::finding_with_relations(std::string_view rule_id, std::string symbol,
                                             const report::Location& location, std::string_view metric,
                                             json::Value value, std::string_view comparison, json::Value threshold,
                                             bool matched, report::FindingRelations relations) {
    // A rule the policy does not enable records nothing; `prepare_record` says so after checking the relations.
    report::EvidenceTexts evidence;
    if (policy_->enabled(rule_id)) {
        // An empty result means the evidence needs the report's provider catalog, so the whole
        // finding, relations included, is held and made by record().
        std::optional<std::string> measured = report::normalized_evidence_without_provider(relations.evidence);
        if (!measured) {
            pending_.emplace_back(Held{rule_id, std::move(symbol), location, metric, std::move(value), comparison,
                                       std::move(threshold), matched, std::move(relations)});
            return;
        }
        evidence.measurement = std::move(*measured);
        // The measurement always carries the normalised text; a finding's own evidence text is
        // kept only when matched, as the compact form of the raw evidence.
        if (matched) evidence.finding = json::compact(relations.evidence);
    }
    std::optional<report::PendingRecord> prepared = report_->prepare_record(
        *policy_, rule_id, std::move(symbol), location, metric, std::move(value), comparison, std::move(threshold),
        matched, std::move(relations.symbols), std::move(relations.locations), std::move(evidence));
    if (prepared) pending_.emplace_back(std::move(*prepared));
}

void PendingFindings::finding_with_evidence_text(std::string_view rule_id, std::string symbol,
                                                 const report::Location& location, std::string_view metric,
                                                 json::Value value, std::string_view comparison, json::Value threshold,
                                                 bool matched, std::string evidence,
                                                 std::vector<std::string> related_symbols,
                                                 std::vector<report::Location> related_locations) {
    report::EvidenceTexts texts;
    if (policy_->enabled(rule_id)) {
        // Copied before the move below, so a matched finding stores the one given text as both its
        // finding and measurement evidence.
        if (matched) texts.finding = evidence;
        texts.measurement = std::move(evidence);
    }
    std::optional<report::PendingRecord> prepared = report_->prepare_record(
        *policy_, rule_id, std::move(symbol), location, metric, std::move(value), comparison, std::move(threshold),
        matched, std::move(related_symbols), std::move(related_locations), std::move(texts));
    if (prepared) pending_.emplace_back(std::move(*prepared));
}

// Held findings are made only here, through the report's own call, since that step may grow the
// report's state; `record_each` calls this per item in item order.
void PendingFindings::record() {
    for (auto& entry : pending_) {
        if (auto* prepared = std::get_if<report::PendingRecord>(&entry)) {
            report_->record(std::move(*prepared));
            continue;
        }
        Held& held = std::get<Held>(entry);
        report_->finding_with_relations(*policy_, held.rule_id, std::move(held.symbol), std::move(held.location),
                                        held.metric, std::move(held.value), held.comparison,
                                        std::move(held.threshold), held.matched, std::move(held.relations));
    }
    // Clearing after the moves means a second call records nothing.
    pending_.clear();
}

}  // namespace varkle::patterns
