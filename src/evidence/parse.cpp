/*
 * Reads a provider evidence file into an EvidenceBundle with one reader function per record type,
 * each nesting the next: bundle, rule evidence, provider, observation. Each function hands
 * json::Reader a table of field names and setters, and the reader runs a field's setter when it
 * meets that field. A read failure becomes an error prefixed "invalid provider evidence: ".
 */
#include "evidence/parse.hpp"

#include <string>

#include "json/reader.hpp"

namespace varkle::evidence {
namespace {

Observation read_observation(json::Reader& r) {
    Observation o;
    // Evidence is kept as a whole JSON value and shared_evidence stays unset, so apply compacts
    // each observation's evidence separately.
    r.record("Observation",
             {
                 {"symbol", [&] { o.symbol = r.string(); }},
                 {"location", [&] { o.location = report::read_location(r); }},
                 {"related_symbols", [&] { o.related_symbols = r.vector<std::string>([&] { return r.string(); }); }},
                 {"related_locations", [&] { o.related_locations = report::read_locations(r); }},
                 {"measurements", [&] { o.measurements = r.map_last_wins<std::uint64_t>([&] { return r.u64(); }); }},
                 {"evidence", [&] { o.evidence = r.value(); }},
             });
    return o;
}

Provider read_provider(json::Reader& r) {
    Provider p;
    r.record("Provider", {
                             {"name", [&] { p.name = r.string(); }},
                             {"version", [&] { p.version = r.string(); }},
                             {"configuration_sha256", [&] { p.configuration_sha256 = r.string(); }},
                         });
    return p;
}

RuleEvidence read_rule_evidence(json::Reader& r) {
    RuleEvidence e;
    // The complete flag defaults to false, and apply writes it into the evidence of matched
    // findings.
    r.record("RuleEvidence",
             {
                 {"rule_id", [&] { e.rule_id = r.string(); }},
                 {"provider", [&] { e.provider = read_provider(r); }},
                 {"complete", [&] { e.complete = r.boolean(); }},
                 {"observations", [&] { e.observations = r.vector<Observation>([&] { return read_observation(r); }); }},
             });
    return e;
}

EvidenceBundle read_bundle(json::Reader& r) {
    EvidenceBundle b;
    r.record("EvidenceBundle",
             {
                 {"schema_version", [&] { b.schema_version = r.u32(); }},
                 {"scanner_version", [&] { b.scanner_version = r.string(); }},
                 {"rule_pack", [&] { b.rule_pack = r.string(); }},
                 {"input_sha256", [&] { b.input_sha256 = r.string(); }},
                 {"providers", [&] { b.providers = r.vector<RuleEvidence>([&] { return read_rule_evidence(r); }); }},
             });
    return b;
}

}  // namespace

Result<EvidenceBundle> parse(std::string_view bytes) {
    auto bundle = json::read(bytes, read_bundle);
    if (!bundle.ok()) return fail("invalid provider evidence: " + bundle.error());
    // On success the bundle is returned as read; its schema, version and digest fields are not
    // compared with anything here.
    return bundle;
}

}  // namespace varkle::evidence
