#include "evidence/apply.hpp"

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "evidence/validate.hpp"
#include "evidence_evaluators/evaluate.hpp"
#include "input/digest.hpp"
#include "json/writer.hpp"
#include "sys/internal_error.hpp"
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

// Records the observations of one rule, all from one producer. Most are unmatched, and their measurement keeps only
// the stored form of the payload, which is written here straight from its parts: the provider's catalog position
// is looked up once, and no payload object is built for them.
class RuleRecorder {
public:
    RuleRecorder(const policy::Rule& rule, json::Value provider, bool complete, const input::Input& input,
                 report::Report& report)
        : rule_(rule), provider_(std::move(provider)), complete_(complete), input_(input), report_(report) {}

    // Evaluates one observation and records its measurement (and finding when matched), or a rule error.
    void record(Observation observation) {
        auto evaluation = evidence_evaluators::evaluate(rule_.id, observation.measurements, input_.policy);
        if (!evaluation.ok()) {
            report_.rule_error(rule_.id, evaluation.error());
            return;
        }
        if (evaluation->matched) {
            report::FindingRelations relations{payload(provider_, complete_, observation),
                                               std::move(observation.related_symbols),
                                               std::move(observation.related_locations)};
            report_.finding_with_relations(input_.policy, rule_.id, std::move(observation.symbol),
                                           std::move(observation.location), evaluation->metric,
                                           std::move(evaluation->observed), evaluation->comparison,
                                           std::move(evaluation->threshold), true, std::move(relations));
            return;
        }
        if (observation.related_symbols.size() != observation.related_locations.size()) {
            internal_error("each related symbol must have a related location");
        }
        // The stored form of the payload: provider, completeness and measurements out, the provider's position in.
        std::string evidence;
        json::Writer writer(evidence);
        writer.begin_object();
        writer.key("provider_evidence").value(observation.evidence);
        writer.key("provider_ref").u64(provider_reference());
        writer.end_object();
        report_.measure(rule_.id, std::move(observation.symbol), std::move(observation.location),
                        std::move(observation.related_symbols), std::move(observation.related_locations),
                        std::move(evaluation->observed), false, std::move(evidence));
    }

private:
    std::uint64_t provider_reference() {
        if (!provider_ref_) provider_ref_ = report_.provider_reference(provider_);
        return *provider_ref_;
    }

    const policy::Rule& rule_;
    json::Value provider_;
    bool complete_;
    const input::Input& input_;
    report::Report& report_;
    std::optional<std::uint64_t> provider_ref_;
};

}  // namespace

json::Value provider_identity(const Provider& provider) {
    return identity(provider.name, provider.version, provider.configuration_sha256);
}

json::Value built_in_identity(std::string_view rule_id) {
    return identity("varkle-built-in", VERSION,
                    input::digest({"varkle-built-in-collectors-v1", rule_id}));
}

void apply(const std::optional<EvidenceBundle>& bundle, const input::Input& input, const policy::Registry& registry,
           report::Report& report, Collectors& collectors) {
    std::map<std::string, const RuleEvidence*, std::less<>> supplied;
    if (bundle)
        for (const RuleEvidence& entry : bundle->providers) supplied.emplace(entry.rule_id, &entry);
    for (const policy::Rule& rule : registry.rules) {
        // Only enabled rules of the registry get here, which are the checks `Report::measure` leaves to its caller.
        if (!collector_rule(rule) || !input.policy.enabled(rule.id)) continue;
        if (auto entry = supplied.find(rule.id); entry != supplied.end()) {
            const RuleEvidence& evidence = *entry->second;
            RuleRecorder recorder(rule, provider_identity(evidence.provider), evidence.complete, input, report);
            for (const Observation& observation : evidence.observations) recorder.record(observation);
            continue;
        }
        RuleRecorder recorder(rule, built_in_identity(rule.id), true, input, report);
        auto collected = collectors.collect_with(
            rule, [&](Observation observation) { recorder.record(std::move(observation)); });
        if (!collected.ok()) report.rule_error(rule.id, collected.error());
    }
}

}  // namespace varkle::evidence
