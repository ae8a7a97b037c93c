#include "evidence/apply.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "evidence/validate.hpp"
#include "evidence_evaluators/evaluate.hpp"
#include "input/digest.hpp"
#include "json/writer.hpp"
#include "parallel/ordered_map.hpp"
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

// The bytes the stored form adds around the producer's evidence, for a catalog position of up to two digits.
constexpr std::size_t STORED_FORM_FRAME = 40;
// Observations held before they are recorded: enough to keep every core busy, few enough to hold.
constexpr std::size_t RECORD_BATCH = 1024;

// Records the observations of one rule, all from one producer. Their evidence is kept as texts, written here
// straight from the observation's parts: the payload (completeness, measurements, provider, the producer's evidence)
// for a finding, and the measurement's stored form (the producer's evidence and the provider's catalog position,
// looked up once). No payload object is built. Observations are held in batches: each batch is evaluated and made
// into records on every core, then recorded in the order the collector handed them over.
class RuleRecorder {
public:
    RuleRecorder(const policy::Rule& rule, const json::Value& provider, bool complete, const input::Input& input,
                 report::Report& report)
        : rule_(rule), provider_(provider), provider_text_(json::compact(provider)), complete_(complete),
          input_(input), report_(report) {}

    // Takes one observation; its measurement (and finding when matched), or a rule error, is recorded by `flush`
    // at the latest.
    void record(Observation observation) {
        held_.push_back(std::move(observation));
        if (held_.size() == RECORD_BATCH) flush();
    }

    // Records every observation taken, in the order taken.
    void flush() {
        if (held_.empty()) return;
        // The catalog does not change while the batch is made, so the position it will give the provider is known.
        const std::uint64_t reference = provider_ref_ ? *provider_ref_ : report_.provider_reference_to_be(provider_);
        if (!recorded_) recorded_ = report_.recorded_rule(input_.policy, rule_.id);
        std::vector<Made> made = parallel::ordered_map<Made>(
            parallel::Positions{held_.size()}, [] { return 0; },
            [&](int, std::size_t index) { return make(std::move(held_[index]), reference); });
        held_.clear();
        for (Made& one : made) {
            if (one.error) {
                report_.rule_error(rule_.id, *one.error);
                continue;
            }
            if (!provider_ref_) {
                provider_ref_ = report_.provider_reference(provider_);
                if (*provider_ref_ != reference) internal_error("a provider's catalog position is fixed once known");
            }
            if (one.record) report_.record(std::move(*one.record));
        }
    }

private:
    // An observation's record (none for a rule the policy leaves off), or the error its evaluation ended in.
    struct Made {
        std::optional<std::string> error;
        std::optional<report::PendingRecord> record;
    };

    // Evaluates one observation and makes its record; touches nothing shared.
    Made make(Observation observation, std::uint64_t reference) const {
        auto evaluation = evidence_evaluators::evaluate(rule_.id, observation.measurements, input_.policy);
        if (!evaluation.ok()) return Made{evaluation.error(), std::nullopt};
        std::string compacted;
        if (!observation.shared_evidence) compacted = json::compact(observation.evidence);
        const std::string_view producer = observation.shared_evidence ? *observation.shared_evidence : compacted;
        report::EvidenceTexts evidence;
        evidence.measurement.reserve(producer.size() + STORED_FORM_FRAME);
        {
            json::Writer w(evidence.measurement);
            w.begin_object();
            w.key("provider_evidence").raw(producer);
            w.key("provider_ref").u64(reference);
            w.end_object();
        }
        if (evaluation->matched && report_.keeps_finding_evidence) {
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
        return Made{std::nullopt,
                    report_.prepare_record(*recorded_, std::move(observation.symbol), std::move(observation.location),
                                           evaluation->metric, std::move(evaluation->observed), evaluation->comparison,
                                           std::move(evaluation->threshold), evaluation->matched,
                                           std::move(observation.related_symbols),
                                           std::move(observation.related_locations), std::move(evidence))};
    }

    const policy::Rule& rule_;
    const json::Value& provider_;
    std::string provider_text_;
    bool complete_;
    const input::Input& input_;
    report::Report& report_;
    std::optional<report::RecordedRule> recorded_;  // the rule's lookups, made once for all of its records
    std::optional<std::uint64_t> provider_ref_;
    std::vector<Observation> held_;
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
    std::vector<const policy::Rule*> built_in;
    for (const policy::Rule& rule : registry.rules)
        if (collector_rule(rule) && input.policy.enabled(rule.id) && !supplied.contains(rule.id))
            built_in.push_back(&rule);
    collectors.expect(built_in);
    for (const policy::Rule& rule : registry.rules) {
        if (!collector_rule(rule) || !input.policy.enabled(rule.id)) continue;
        if (auto entry = supplied.find(rule.id); entry != supplied.end()) {
            const RuleEvidence& evidence = *entry->second;
            const json::Value provider = provider_identity(evidence.provider);
            RuleRecorder recorder(rule, provider, evidence.complete, input, report);
            for (const Observation& observation : evidence.observations) recorder.record(observation);
            recorder.flush();
            continue;
        }
        const json::Value provider = built_in_identity(rule.id);
        RuleRecorder recorder(rule, provider, true, input, report);
        auto collected = collectors.collect_with(
            rule, [&](Observation observation) { recorder.record(std::move(observation)); });
        // What the collector handed over before it failed is recorded before its error.
        recorder.flush();
        if (!collected.ok()) report.rule_error(rule.id, collected.error());
    }
}

}  // namespace varkle::evidence
