#include "evidence/apply.hpp"

#include <map>
#include <string>
#include <utility>

#include "evidence/validate.hpp"
#include "evidence_evaluators/evaluate.hpp"
#include "input/digest.hpp"
#include "varkle_version.hpp"

namespace varkle::evidence {
namespace {

json::Value identity(std::string_view name, std::string_view version, std::string_view configuration) {
    json::Value value = json::Value::object();
    value.set("configuration_sha256", configuration);
    value.set("name", name);
    value.set("version", version);
    return value;
}

// Takes the observation's evidence: the caller is done with it.
json::Value payload(const json::Value& provider, bool complete, Observation& observation) {
    json::Value measurements = json::Value::object();
    for (const auto& [key, value] : observation.measurements) measurements.set(key, json::Value(value));
    json::Value evidence = json::Value::object();
    evidence.set("complete", complete);
    evidence.set("measurements", std::move(measurements));
    evidence.set("provider", provider);
    evidence.set("provider_evidence", std::move(observation.evidence));
    return evidence;
}

}  // namespace

json::Value provider_identity(const Provider& provider) {
    return identity(provider.name, provider.version, provider.configuration_sha256);
}

json::Value built_in_identity(std::string_view rule_id) {
    return identity("varkle-built-in", VERSION,
                    input::digest({"varkle-built-in-collectors-v1", rule_id}));
}

void apply_observation(const policy::Rule& rule, const json::Value& provider, bool complete, Observation observation,
                       const input::Input& input, report::Report& report) {
    auto evaluation = evidence_evaluators::evaluate(rule.id, observation.measurements, input.policy);
    if (!evaluation.ok()) {
        report.rule_error(rule.id, evaluation.error());
        return;
    }
    report::FindingRelations relations{payload(provider, complete, observation),
                                       std::move(observation.related_symbols),
                                       std::move(observation.related_locations)};
    report.finding_with_relations(input.policy, rule.id, std::move(observation.symbol),
                                  std::move(observation.location),
                                  evaluation->metric, std::move(evaluation->observed), evaluation->comparison,
                                  std::move(evaluation->threshold), evaluation->matched, std::move(relations));
}

void apply(const std::optional<EvidenceBundle>& bundle, const input::Input& input, const policy::Registry& registry,
           report::Report& report, Collectors& collectors) {
    std::map<std::string, const RuleEvidence*, std::less<>> supplied;
    if (bundle)
        for (const RuleEvidence& entry : bundle->providers) supplied.emplace(entry.rule_id, &entry);
    for (const policy::Rule& rule : registry.rules) {
        if (!collector_rule(rule) || !input.policy.enabled(rule.id)) continue;
        if (auto entry = supplied.find(rule.id); entry != supplied.end()) {
            const RuleEvidence& evidence = *entry->second;
            json::Value provider = provider_identity(evidence.provider);
            for (const Observation& observation : evidence.observations)
                apply_observation(rule, provider, evidence.complete, observation, input, report);
            continue;
        }
        json::Value provider = built_in_identity(rule.id);
        auto collected = collectors.collect_with(rule, [&](Observation observation) {
            apply_observation(rule, provider, true, std::move(observation), input, report);
        });
        if (!collected.ok()) report.rule_error(rule.id, collected.error());
    }
}

}  // namespace varkle::evidence
