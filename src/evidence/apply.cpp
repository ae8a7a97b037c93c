#include "evidence/apply.hpp"

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "evidence/validate.hpp"
#include "evidence_evaluators/evaluate.hpp"
#include "input/digest.hpp"
#include "json/writer.hpp"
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

// Records the observations of one rule, all from one producer. Their evidence is kept as texts, written here
// straight from the observation's parts: the payload (completeness, measurements, provider, the producer's evidence)
// for a finding, and the measurement's stored form (the producer's evidence and the provider's catalog position,
// looked up once). No payload object is built.
// The bytes the stored form adds around the producer's evidence, for a catalog position of up to two digits.
constexpr std::size_t STORED_FORM_FRAME = 40;

class RuleRecorder {
public:
    RuleRecorder(const policy::Rule& rule, const json::Value& provider, bool complete, const input::Input& input,
                 report::Report& report)
        : rule_(rule), provider_(provider), provider_text_(json::compact(provider)), complete_(complete),
          input_(input), report_(report) {}

    // Evaluates one observation and records its measurement (and finding when matched), or a rule error.
    void record(Observation observation) {
        auto evaluation = evidence_evaluators::evaluate(rule_.id, observation.measurements, input_.policy);
        if (!evaluation.ok()) {
            report_.rule_error(rule_.id, evaluation.error());
            return;
        }
        const std::string producer = json::compact(observation.evidence);
        report::EvidenceTexts evidence;
        evidence.measurement.reserve(producer.size() + STORED_FORM_FRAME);
        {
            json::Writer w(evidence.measurement);
            w.begin_object();
            w.key("provider_evidence").raw(producer);
            w.key("provider_ref").u64(provider_reference());
            w.end_object();
        }
        if (evaluation->matched) {
            json::Writer w(evidence.finding);
            w.begin_object();
            w.key("complete").boolean(complete_);
            w.key("measurements").begin_object();
            for (const auto& [key, value] : observation.measurements) w.key(key).u64(value);
            w.end_object();
            w.key("provider").raw(provider_text_);
            w.key("provider_evidence").raw(producer);
            w.end_object();
        }
        report_.finding_with_texts(input_.policy, rule_.id, std::move(observation.symbol),
                                   std::move(observation.location), evaluation->metric,
                                   std::move(evaluation->observed), evaluation->comparison,
                                   std::move(evaluation->threshold), evaluation->matched,
                                   std::move(observation.related_symbols), std::move(observation.related_locations),
                                   std::move(evidence));
    }

private:
    std::uint64_t provider_reference() {
        if (!provider_ref_) provider_ref_ = report_.provider_reference(provider_);
        return *provider_ref_;
    }

    const policy::Rule& rule_;
    const json::Value& provider_;
    std::string provider_text_;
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
        if (!collector_rule(rule) || !input.policy.enabled(rule.id)) continue;
        if (auto entry = supplied.find(rule.id); entry != supplied.end()) {
            const RuleEvidence& evidence = *entry->second;
            const json::Value provider = provider_identity(evidence.provider);
            RuleRecorder recorder(rule, provider, evidence.complete, input, report);
            for (const Observation& observation : evidence.observations) recorder.record(observation);
            continue;
        }
        const json::Value provider = built_in_identity(rule.id);
        RuleRecorder recorder(rule, provider, true, input, report);
        auto collected = collectors.collect_with(
            rule, [&](Observation observation) { recorder.record(std::move(observation)); });
        if (!collected.ok()) report.rule_error(rule.id, collected.error());
    }
}

}  // namespace varkle::evidence
