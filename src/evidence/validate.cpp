/*
 * Checks a parsed provider evidence bundle against the captured input and the registry before it
 * is applied. `validate` first matches the header, then builds the set of collector rule ids from
 * the registry and walks the bundle's entries in order. Each entry must be new, registered as a
 * collector rule and complete, and must carry a well-formed provider identity. Each of its
 * observations needs a symbol, valid locations and measurements that its kind's evaluator accepts.
 * One LocationCheck is shared across all entries and observations, and the first failing step's
 * message is returned.
 */
#include "evidence/validate.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "evidence_evaluators/evaluate.hpp"
#include "report/report.hpp"
#include "text/hex.hpp"
#include "text/lines.hpp"
#include "text/utf8.hpp"
#include "varkle_version.hpp"

namespace varkle::evidence {
namespace {

// Puts the rule id straight after the message, so each caller's message ends in its own separator,
// e.g. "for " followed by the id.
std::string with_id(std::string_view message, std::string_view rule_id) {
    return std::string(message) + std::string(rule_id);
}

}  // namespace

// An empty inputs list also counts as a collector rule, since the search then finds nothing.
bool collector_rule(const policy::Rule& rule) {
    return std::find(rule.inputs.begin(), rule.inputs.end(), "authored_source") == rule.inputs.end();
}

// The length is tested first, so a string of the wrong length fails without its characters being
// scanned.
bool valid_sha256(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), text::is_hex_digit);
}

// Builds a fresh LocationCheck for this single call, whereas `validate` keeps one for the whole
// bundle.
bool valid_location(const report::Location& location, const input::Input& input) {
    return LocationCheck(input).valid(location);
}

Result<void> validate_header(const EvidenceBundle& bundle, const input::Input& input,
                             const policy::Registry& registry) {
    // All four fields must match exactly: schema version 1, this scanner's VERSION, the registry's
    // rule pack and the input digest. Any one of them differing gives the same message, which does
    // not say which field differed.
    if (bundle.schema_version != 1 || bundle.scanner_version != VERSION ||
        bundle.rule_pack != registry.rule_pack || bundle.input_sha256 != input.digest)
        return fail("provider evidence header does not match the captured scan input");
    return {};
}

Result<void> ensure_unique(const RuleEvidence& entry, const std::set<std::string, std::less<>>& seen) {
    // `validate` adds an id to `seen` only after the entry passes every check, so this fires on
    // the second entry for an id whose first entry was fully accepted.
    if (seen.contains(entry.rule_id)) return fail(with_id("duplicate provider evidence for ", entry.rule_id));
    return {};
}

Result<void> ensure_registered(const RuleEvidence& entry, const std::set<std::string, std::less<>>& registered) {
    // Source-owned rules are never put into `registered`, so naming one fails the same way as
    // naming an id the registry lacks.
    if (!registered.contains(entry.rule_id))
        return fail(with_id("provider evidence names an unknown or source-owned rule: ", entry.rule_id));
    return {};
}

Result<void> validate_provider_identity(const RuleEvidence& entry) {
    const Provider& provider = entry.provider;
    // Identity is a declaration: only its form is checked.
    if (provider.name.empty() || provider.version.empty() || !valid_sha256(provider.configuration_sha256))
        return fail(with_id("invalid provider identity for ", entry.rule_id));
    return {};
}

Result<void> validate_related(std::string_view rule_id, const Observation& observation, LocationCheck& locations) {
    // Related symbols and locations are paired by position, so their counts must be equal. Two
    // empty lists pass.
    if (observation.related_symbols.size() != observation.related_locations.size())
        return fail(with_id("invalid provider observation for ", rule_id));
    for (const report::Location& location : observation.related_locations)
        if (!locations.valid(location)) return fail(with_id("invalid provider observation for ", rule_id));
    return {};
}

Result<void> validate_observation(std::string_view rule_id, const Observation& observation,
                                  const input::Input& input, LocationCheck& locations) {
    // An empty symbol or an invalid main location rejects the observation before its related
    // entries or its measurements are looked at.
    if (observation.symbol.empty() || !locations.valid(observation.location))
        return fail(with_id("invalid provider observation for ", rule_id));
    if (auto related = validate_related(rule_id, observation, locations); !related.ok()) return related;
    // The result is not kept: application evaluates again under the same policy.
    auto evaluated = evidence_evaluators::evaluate(rule_id, observation.measurements, input.policy);
    // The evaluator's own message replaces the rule-specific one here, e.g. "provider measurement
    // keys mismatch: " followed by the id.
    if (!evaluated.ok()) return fail(evaluated.error());
    return {};
}

Result<void> validate_rule_evidence(const RuleEvidence& entry, const input::Input& input,
                                    LocationCheck& locations) {
    // Completeness is tested before identity and observations, and a complete entry with no
    // observations passes.
    if (!entry.complete) return fail(with_id("provider evidence is incomplete for ", entry.rule_id));
    if (auto identity = validate_provider_identity(entry); !identity.ok()) return identity;
    for (const Observation& observation : entry.observations)
        if (auto checked = validate_observation(entry.rule_id, observation, input, locations); !checked.ok())
            return checked;
    return {};
}

Result<void> validate(const EvidenceBundle& bundle, const input::Input& input, const policy::Registry& registry) {
    if (auto header = validate_header(bundle, input, registry); !header.ok()) return header;
    // Whatever their mode or group: a rule that will not run may still be named, and is checked in full.
    std::set<std::string, std::less<>> registered;
    // Mode and group are not consulted: every rule without "authored_source" among its inputs is
    // admitted.
    for (const policy::Rule& rule : registry.rules)
        if (collector_rule(rule)) registered.insert(rule.id);
    std::set<std::string, std::less<>> seen;
    // A single LocationCheck is passed by reference down through every entry and observation of
    // the bundle.
    LocationCheck locations(input);
    for (const RuleEvidence& entry : bundle.providers) {
        if (auto unique = ensure_unique(entry, seen); !unique.ok()) return unique;
        if (auto known = ensure_registered(entry, registered); !known.ok()) return known;
        if (auto checked = validate_rule_evidence(entry, input, locations); !checked.ok()) return checked;
        // This is reached only after all checks on the entry have passed, since any failure
        // returns first.
        seen.insert(entry.rule_id);
    }
    return {};
}

}  // namespace varkle::evidence
