/*
 * Tests evidence::apply, which merges observations supplied in an evidence bundle with those the
 * built-in collectors emit into a report. Supplied rules are not asked of the collectors, rules
 * switched off are skipped, and every other collector rule is asked in pack order through
 * ScriptedCollectors. The tests check which measurements and findings are recorded and in what
 * order. They also check that provider identities are catalogued once and referenced by index, and
 * that collector or evaluation failures become per-rule errors and incomplete rules while the run
 * goes on.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "evidence/apply.hpp"
#include "evidence/parse.hpp"
#include "evidence/validate.hpp"
#include "evidence_fixture.hpp"
#include "json/writer.hpp"

namespace varkle::evidence {
namespace {

using evidence_test::bundle;
using evidence_test::entry;
using evidence_test::observation;

// Hands each rule the observations prepared for it, then its prepared error, and remembers who asked.
class ScriptedCollectors final : public Collectors {
public:
    std::map<std::string, std::vector<Observation>> observations;
    std::map<std::string, std::string> errors;
    std::vector<std::string> asked;

    // The rule is recorded as asked before anything is emitted. operator[] gives an empty list for
    // a rule with no prepared observations. A prepared error is returned only after every
    // observation has been emitted, like a collector that fails partway.
    Result<void> collect_with(const policy::Rule& rule, const Emit& emit) override {
        asked.push_back(rule.id);
        for (const Observation& o : observations[rule.id]) emit(o);
        if (auto error = errors.find(rule.id); error != errors.end()) return fail(error->second);
        return {};
    }
};

// Every built observation shares one location, one related pair and evidence tagged test_v1, which
// later shows up as provider_evidence in the report.
Observation built(std::string symbol, evidence_evaluators::Measurements measurements) {
    Observation o;
    o.symbol = std::move(symbol);
    o.location = {"a.py", 1, 1};
    o.related_symbols = {"other"};
    o.related_locations = {{"pkg/b.py", 1, 2}};
    o.measurements = std::move(measurements);
    o.evidence = json::Value::object();
    o.evidence.set("collector", "test_v1");
    return o;
}

class EvidenceApply : public ::testing::Test {
protected:
    // python.unused_code is off and python.function_crap is required, so its violations block.
    evidence_test::Scan scan = evidence_test::python_scan(
        {{"python.unused_code", "off"}, {"python.function_crap", "required"}});
    report::Report report = report::Report::create(scan.registry, scan.input.policy, scan.input.mode,
                                                   scan.input.implementations, scan.input.history);

    // The bundle text is parsed and then validated against the scan's input and registry; either
    // failure is recorded as a nonfatal test failure.
    std::optional<EvidenceBundle> supplied(const std::string& providers) {
        auto parsed = parse(bundle(scan, providers));
        EXPECT_TRUE(parsed.ok()) << parsed.error();
        auto valid = validate(*parsed, scan.input, scan.registry);
        EXPECT_TRUE(valid.ok()) << valid.error();
        return std::move(*parsed);
    }

    // Each measurement becomes "rule_id symbol", in report order.
    std::vector<std::string> measured_rules() const {
        std::vector<std::string> ids;
        for (const report::Measurement& m : report.measurements)
            ids.push_back(std::string(m.rule_id) + " " + std::string(m.symbol));
        return ids;
    }
};

// f's numerator 6 over 1 is a blocking violation, while g's 5 is measured but not matched. h's
// three transitions give an indicator finding. A finding embeds the full provider, but a
// measurement only refers to catalog entry 0.
TEST_F(EvidenceApply, SuppliedObservationsAreEvaluatedAndRecordedWithTheirProvider) {
    std::string observations = observation(R"({"numerator":6,"denominator":1})", "f") + "," +
                               observation(R"({"numerator":5,"denominator":1})", "g");
    ScriptedCollectors collectors;
    apply(supplied(entry("python.function_crap", observations) + "," +
                   entry("python.navigation_chains", observation(R"({"transitions":3})", "h"))),
          scan.input, scan.registry, report, collectors);

    EXPECT_EQ(measured_rules(), (std::vector<std::string>{"python.function_crap f", "python.function_crap g",
                                                          "python.navigation_chains h"}));
    ASSERT_EQ(report.findings.size(), 2u);
    const report::Finding& finding = report.findings[0];
    EXPECT_EQ(finding.rule_id, "python.function_crap");
    EXPECT_EQ(finding.status, "violation");
    EXPECT_TRUE(finding.blocking);
    EXPECT_EQ(finding.evaluation.metric, "CRAP score");
    EXPECT_EQ(finding.evaluation.match_condition, ">");
    EXPECT_EQ(finding.evidence,
              R"({"complete":true,"measurements":{"denominator":1,"numerator":6},"provider":)"
              R"({"configuration_sha256":")" + evidence_test::CONFIGURATION +
                  R"(","name":"cov","version":"1"},"provider_evidence":{"tool":"t"}})");
    EXPECT_EQ(report.findings[1].status, "indicator");
    // One supplied identity, one catalog entry, shared by both rules.
    ASSERT_EQ(report.evidence_provider_catalog.size(), 1u);
    for (const report::Measurement& m : report.measurements)
        EXPECT_EQ(m.evidence, R"({"provider_evidence":{"tool":"t"},"provider_ref":0})");
    EXPECT_FALSE(report.measurements[1].matched);
    // Every other enabled collector rule went to the collectors, in pack order; the rule that is off did not.
    std::vector<std::string> expected;
    // The expected asks are the collector rules other than the one that is off and the two that
    // were supplied.
    for (const policy::Rule& rule : scan.registry.rules)
        if (collector_rule(rule) && rule.id != "python.unused_code" && rule.id != "python.function_crap" &&
            rule.id != "python.navigation_chains")
            expected.push_back(rule.id);
    EXPECT_EQ(collectors.asked, expected);
    EXPECT_EQ(expected.size(), 15u);
    EXPECT_TRUE(report.errors.empty());
}

TEST_F(EvidenceApply, EntriesForRulesThatDoNotRunAreIgnored) {
    ScriptedCollectors collectors;
    // An entry for the rule that is off and an empty entry for a supplied rule record nothing,
    // raise no error, mark no rule incomplete and reach no collector.
    apply(supplied(entry("python.unused_code", observation(R"({"findings":4})")) + "," +
                   entry("python.function_crap", "")),
          scan.input, scan.registry, report, collectors);
    EXPECT_TRUE(report.measurements.empty());
    EXPECT_TRUE(report.errors.empty());
    EXPECT_TRUE(report.incomplete_rule_ids.empty());
    for (const std::string& id : collectors.asked) {
        EXPECT_NE(id, "python.unused_code");
        EXPECT_NE(id, "python.function_crap");
    }
}

TEST_F(EvidenceApply, BuiltInObservationsCarryAPerRuleIdentity) {
    ScriptedCollectors collectors;
    collectors.observations["python.shotgun_surgery"] = {built("s", {{"owners", 4}})};
    collectors.observations["python.primitive_slots"] = {built("p", {{"raw_slots", 1}, {"total_slots", 5}})};
    // With no bundle, every observation comes from the collectors, and each rule gets its own
    // catalog identity, a digest of a fixed tag and the rule id.
    apply(std::nullopt, scan.input, scan.registry, report, collectors);

    // Pack order: primitive slots come first.
    EXPECT_EQ(measured_rules(), (std::vector<std::string>{"python.primitive_slots p", "python.shotgun_surgery s"}));
    ASSERT_EQ(report.evidence_provider_catalog.size(), 2u);
    EXPECT_EQ(report.evidence_provider_catalog[0], built_in_identity("python.primitive_slots"));
    EXPECT_EQ(json::compact(built_in_identity("python.primitive_slots")),
              R"({"configuration_sha256":")" +
                  input::digest({"varkle-built-in-collectors-v1", "python.primitive_slots"}) +
                  R"(","name":"varkle-built-in","version":"0.5.0"})");
    // The second measurement's provider_ref is 1, the catalog index of the shotgun_surgery
    // identity.
    EXPECT_EQ(report.measurements[1].evidence, R"({"provider_evidence":{"collector":"test_v1"},"provider_ref":1})");
    EXPECT_EQ(report.measurements[0].related_symbols(), std::vector<std::string>{"other"});
    EXPECT_EQ(report.measurements[0].related_locations(), std::vector<report::Location>{(report::Location{"pkg/b.py", 1, 2})});
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].rule_id, "python.shotgun_surgery");
}

// The following checks show several outcomes: an observation emitted before an error is still
// measured. A collector's message is prefixed with "rule <id>: ". A missing key and a zero methods
// count each give an error without a measurement. Every rule with an error ends up in
// incomplete_rule_ids.
TEST_F(EvidenceApply, FailuresBecomeRuleErrorsAndTheRunGoesOn) {
    ScriptedCollectors collectors;
    // Emitted before the failure (as a streaming collector does), then the error follows.
    collectors.observations["python.navigation_chains"] = {built("n", {{"transitions", 3}})};
    collectors.errors["python.navigation_chains"] = "model failed";
    collectors.errors["python.divergent_change"] = "Git history is unavailable for built-in collector: python.divergent_change";
    collectors.observations["python.forwarding_share"] = {built("bad", {{"forwarders", 1}}),
                                                          built("good", {{"forwarders", 1}, {"methods", 5}}),
                                                          built("zero", {{"forwarders", 1}, {"methods", 0}})};
    apply(std::nullopt, scan.input, scan.registry, report, collectors);

    EXPECT_EQ(measured_rules(), (std::vector<std::string>{"python.forwarding_share good", "python.navigation_chains n"}));
    std::vector<std::string> messages;
    for (const report::ReportError& error : report.errors) messages.push_back(error.message);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "rule python.forwarding_share: provider measurement keys mismatch: python.forwarding_share",
                            "rule python.forwarding_share: invalid forwarding evidence: python.forwarding_share",
                            "rule python.divergent_change: Git history is unavailable for built-in collector: "
                            "python.divergent_change",
                            "rule python.navigation_chains: model failed",
                        }));
    EXPECT_EQ(report.incomplete_rule_ids,
              (std::set<std::string, std::less<>>{"python.divergent_change", "python.forwarding_share",
                                                  "python.navigation_chains"}));
}

// Observations are recorded in batches made on every core: across batch boundaries they keep the collector's
// order, an evaluation error keeps its place among them, and the provider enters the catalog once, at its first
// recorded measurement, whatever batch that falls in.
TEST_F(EvidenceApply, ManyObservationsKeepTheirOrderAcrossBatches) {
    ScriptedCollectors collectors;
    collectors.observations["python.shotgun_surgery"] = {built("first", {{"owners", 2}})};
    std::vector<Observation>& many = collectors.observations["python.function_crap"];
    // Observations 0 to 4999 lack denominator, so each is an evaluation error. Observations 5000
    // to 8999 have numerator 4, 5 or 6 by i % 3.
    for (int i = 0; i < 9000; ++i) {
        if (i < 5000) many.push_back(built("bad" + std::to_string(i), {{"numerator", 6}}));
        else many.push_back(built("f" + std::to_string(i), {{"denominator", 1}, {"numerator", 4 + i % 3}}));
    }
    apply(std::nullopt, scan.input, scan.registry, report, collectors);

    const std::vector<std::string> measured = measured_rules();
    // 4000 function_crap measurements in emission order, then shotgun_surgery, which comes later
    // in pack order.
    ASSERT_EQ(measured.size(), 4001u);
    for (std::size_t i = 0; i < 4000; ++i)
        ASSERT_EQ(measured[i], "python.function_crap f" + std::to_string(5000 + i));
    EXPECT_EQ(measured.back(), "python.shotgun_surgery first");
    EXPECT_EQ(report.errors.size(), 5000u);
    ASSERT_EQ(report.evidence_provider_catalog.size(), 2u);
    // function_crap holds catalog slot 0 even though 5000 errors come before its first
    // measurement.
    EXPECT_EQ(report.evidence_provider_catalog[0], built_in_identity("python.function_crap"));
    EXPECT_EQ(report.measurements[3999].evidence, R"({"provider_evidence":{"collector":"test_v1"},"provider_ref":0})");
    EXPECT_EQ(report.measurements[4000].evidence, R"({"provider_evidence":{"collector":"test_v1"},"provider_ref":1})");
    // Every third measurement of the rule is matched; each finding points at its own measurement.
    EXPECT_EQ(report.findings.size(), 1334u);
    for (const report::Finding& finding : report.findings)
        EXPECT_EQ(report.measurements[finding.measurement_index].symbol, finding.symbol);
}

}  // namespace
}  // namespace varkle::evidence
