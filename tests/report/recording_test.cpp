// Recording measurements, findings and errors into an open report.

#include <gtest/gtest.h>

#include <stdexcept>

#include "json/writer.hpp"
#include "report/report_fixture.hpp"

namespace varkle::report_test {
namespace {

using policy::Mode;
using report::Location;

// Builds a provider identity object. configuration_sha256 is the same for every call, so two
// identities are equal only when both name and version match.
json::Value provider(std::string name, std::string version) {
    json::Value identity = json::Value::object();
    identity.set("version", version);
    identity.set("name", name);
    identity.set("configuration_sha256", std::string(64, '0'));
    return identity;
}

TEST(ReportRecording, RulesThatAreNotActiveRecordNothing) {
    policy::Registry registry = test_registry();
    // With a Required default, t.long is switched off and t.large is left out of the groups, so
    // neither rule is active. The empty catalog shows that the provider in the evidence is not
    // catalogued either.
    policy::Policy policy = test_policy(registry, Mode::Required, {{"t.long", Mode::Off}}, {"t.large"});
    report::Report report = make_report(registry, policy);
    json::Value evidence = json::Value::object();
    evidence.set("provider", provider("p", "1"));
    for (const char* rule : {"t.long", "t.large"}) {
        report.finding(policy, rule, "f", {"a.rs", 1, 1}, "lines", 99, ">", 1, true, evidence);
        report.maximum(policy, rule, "f", {"a.rs", 1, 1}, 99, "lines");
    }
    EXPECT_TRUE(report.measurements.empty());
    EXPECT_TRUE(report.findings.empty());
    EXPECT_TRUE(report.evidence_provider_catalog.empty());
}

TEST(ReportRecording, UnequalRelatedListsStopEvenForInactiveRules) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Off);
    report::Report report = make_report(registry, policy);
    // Two related symbols but one location. The policy is Off, so the length check must come
    // before the rule's activity is checked, or this call would return quietly.
    report::FindingRelations relations{json::Value::object(), {"a", "b"}, {{"a.rs", 1, 1}}};
    try {
        report.finding_with_relations(policy, "t.long", "f", {"a.rs", 1, 1}, "m", 1, ">", 0, true, relations);
        FAIL() << "expected a stop";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "each related symbol must have a related location");
    }
}

TEST(ReportRecording, MaximumMatchesOnlyAboveTheLimit) {
    policy::Registry registry = test_registry();
    // The fixture gives every rule a maximum of 60. t.long stays Required and t.large is set to
    // Report.
    policy::Policy policy = test_policy(registry, Mode::Required, {{"t.large", Mode::Report}});
    report::Report report = make_report(registry, policy);
    // 60 is not above 60, so this measurement is recorded unmatched and gets no finding. That is
    // why three measurements give two findings, and why the first finding points to measurement 1.
    report.maximum(policy, "t.long", "at_limit", {"a.rs", 1, 1}, 60, "body code lines");
    report.maximum(policy, "t.long", "crate::f", {"a.rs", 3, 5}, 61, "body code lines");
    report.maximum(policy, "t.large", "Big", {"b.rs", 2, 1}, 70, "fields");

    ASSERT_EQ(report.measurements.size(), 3u);
    EXPECT_FALSE(report.measurements[0].matched);
    EXPECT_EQ(report.measurements[0].evidence, R"({"scope":"source_authored"})");
    EXPECT_EQ(report.measurements[0].observed, "60");
    ASSERT_EQ(report.findings.size(), 2u);

    const report::Finding& required = report.findings[0];
    EXPECT_EQ(required.measurement_index, 1u);
    EXPECT_EQ(required.finding_id, "");
    EXPECT_EQ(required.status, "violation");
    EXPECT_TRUE(required.blocking);
    EXPECT_EQ(required.policy_mode, Mode::Required);
    // The guidance ref comes from the fixture's catalog record (smell id plus "@1"). The contract
    // anchor comes from "contract-" plus the rule id after "t.".
    EXPECT_EQ(required.guidance_ref, "long-method@1");
    EXPECT_EQ(required.rule_version, 1u);
    EXPECT_EQ(required.smell, "Long Method");
    EXPECT_EQ(required.evaluation.match_condition, ">");
    EXPECT_EQ(required.evaluation.threshold.str(), "60");
    EXPECT_TRUE(required.evaluation.matched);
    EXPECT_EQ(required.headline(), "Long Method: t.long violation");
    EXPECT_EQ(required.explanation(),
              "Observed body code lines = 61; this satisfies the configured match condition > 60.");
    EXPECT_EQ(required.diagnostic.texts().contract, "docs/rust-rule-contracts.md#contract-long");
    EXPECT_EQ(required.diagnostic.texts().review,
              report::guidance::research_gated_review("https://refactoring.guru/smells/long-method",
                                              "Research {reference_url} first."));
    EXPECT_EQ(required.diagnostic.texts().reference_check, report::reference_check());
    EXPECT_FALSE(required.suppression.has_value());
    EXPECT_EQ(required.evidence, R"({"scope":"source_authored"})");

    const report::Finding& review = report.findings[1];
    // Report mode gives an "indicator" that does not block, while Required gave a blocking
    // "violation".
    EXPECT_EQ(review.status, "indicator");
    EXPECT_FALSE(review.blocking);
    EXPECT_EQ(review.headline(), "Large Class: t.large indicator");
}

TEST(ReportRecording, TextValuesAreQuotedInTheExplanation) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report);
    report::Report report = make_report(registry, policy);
    // Text values appear in quotes on both sides of the explanation, while the numbers above do
    // not.
    report.finding(policy, "t.data", "D", {"a.rs", 1, 1}, "shape", "plain", "==", "plain", true,
                   json::Value::array());
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].explanation(),
              "Observed shape = \"plain\"; this satisfies the configured match condition == \"plain\".");
    EXPECT_EQ(report.measurements[0].evidence, "[]");  // not an object: stored unchanged
}

TEST(ReportRecording, ProviderIdentitiesAreStoredOnce) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report);
    report::Report report = make_report(registry, policy);

    // Builds evidence that holds an identity along with keys that normalising drops or replaces:
    // complete, measurements and a caller-set provider_ref of 99.
    auto evidence = [](json::Value identity) {
        json::Value value = json::Value::object();
        value.set("complete", true);
        json::Value measured = json::Value::object();
        measured.set("lines", 3);
        value.set("measurements", measured);
        value.set("provider", identity);
        json::Value free = json::Value::object();
        free.set("note", "x");
        value.set("provider_evidence", free);
        value.set("provider_ref", 99);
        return value;
    };
    json::Value first = evidence(provider("p", "1"));
    report.finding(policy, "t.data", "A", {"a.rs", 1, 1}, "m", 3, ">", 1, true, first);
    report.finding(policy, "t.data", "B", {"a.rs", 2, 1}, "m", 0, ">", 1, false, evidence(provider("p", "1")));
    report.finding(policy, "t.data", "C", {"a.rs", 3, 1}, "m", 0, ">", 1, false, evidence(provider("p", "2")));

    ASSERT_EQ(report.measurements.size(), 3u);
    // After normalising, complete and measurements are gone and provider is replaced by
    // provider_ref, its index in the catalog; the caller's 99 is overwritten. Two equal p/1
    // identities share index 0, and p/2 gets 1.
    EXPECT_EQ(report.measurements[0].evidence, R"({"provider_evidence":{"note":"x"},"provider_ref":0})");
    EXPECT_EQ(report.measurements[1].evidence, R"({"provider_evidence":{"note":"x"},"provider_ref":0})");
    EXPECT_EQ(report.measurements[2].evidence, R"({"provider_evidence":{"note":"x"},"provider_ref":1})");
    ASSERT_EQ(report.evidence_provider_catalog.size(), 2u);
    EXPECT_EQ(report.evidence_provider_catalog[1], provider("p", "2"));
    ASSERT_EQ(report.findings.size(), 1u);
    // Only the matched call makes a finding. The finding keeps the caller's evidence in full,
    // compacted but not normalised.
    EXPECT_EQ(report.findings[0].evidence, json::compact(first));  // the caller's value, untouched
}

// The stored evidence is written from the rule's value without rebuilding it; "provider_ref" lands at its place in
// key order whatever keys surround it.
TEST(ReportRecording, NormalisedEvidenceKeepsKeyOrder) {
    // Each key's value is its own length, except "provider", which gets the identity. So
    // provider_r is 10, provider_zz is 11, provider_ref is 12 and provider_refs is 13.
    const json::Value identity = provider("p", "1");
    auto object = [&](std::vector<std::string> keys) {
        json::Value value = json::Value::object();
        for (const auto& key : keys) value.set(key, key == "provider" ? identity : json::Value(key.size()));
        return value;
    };
    // When a provider is present, a caller's provider_ref (12) is replaced by 0. Without a
    // provider it is kept as is, while complete and measurements are still dropped. Values that
    // are not objects are returned as their compact text.
    const struct {
        json::Value evidence;
        std::string stored;
    } cases[] = {
        {object({"a", "provider", "z"}), R"({"a":1,"provider_ref":0,"z":1})"},
        {object({"provider", "provider_r", "provider_refs"}), R"({"provider_r":10,"provider_ref":0,"provider_refs":13})"},
        {object({"provider"}), R"({"provider_ref":0})"},
        {object({"provider", "provider_ref", "provider_zz"}), R"({"provider_ref":0,"provider_zz":11})"},
        {object({"provider_ref", "complete", "measurements"}), R"({"provider_ref":12})"},  // no provider: kept
        {object({}), "{}"},
        {json::Value::Array{json::Value("provider")}, R"(["provider"])"},
        {json::Value("text"), R"("text")"},
    };
    for (const auto& entry : cases) {
        std::vector<json::Value> catalog;
        EXPECT_EQ(report::normalized_measurement_evidence(entry.evidence, catalog), entry.stored)
            << json::compact(entry.evidence);
        // The catalog gains exactly one entry when the value has a "provider" key, and none
        // otherwise.
        EXPECT_EQ(catalog.size(), entry.evidence.find("provider") != nullptr ? 1u : 0u);
    }
}

TEST(ReportRecording, RuleErrorsAndGlobalErrors) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report);
    report::Report report = make_report(registry, policy);
    EXPECT_FALSE(report.has_errors());

    // A rule error adds the "rule t.data: " prefix, records the rule id with no location, and
    // marks the rule incomplete. has_errors turns true, but has_global_error does not.
    report.rule_error("t.data", "maximum_pairs budget exceeded: charged 250001 exact comparisons; policy limit is 250000");
    EXPECT_TRUE(report.has_errors());
    EXPECT_FALSE(report.has_global_error);
    EXPECT_EQ(report.incomplete_rule_ids, (std::set<std::string, std::less<>>{"t.data"}));
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].message,
              "rule t.data: maximum_pairs budget exceeded: charged 250001 exact comparisons; policy limit is 250000");
    EXPECT_EQ(report.errors[0].rule_id, std::optional<std::string>("t.data"));
    EXPECT_FALSE(report.errors[0].location.has_value());

    // error_at and error carry no rule id, and both count as global errors.
    report.error_at("parse error", {"a.rs", 4, 2});
    EXPECT_TRUE(report.has_global_error);
    EXPECT_EQ(report.errors[1].location, std::optional<Location>(Location{"a.rs", 4, 2}));
    EXPECT_FALSE(report.errors[1].rule_id.has_value());
    report.error("cyclic source module graph has no root");
    EXPECT_EQ(report.errors.size(), 3u);
}

}  // namespace
}  // namespace varkle::report_test
