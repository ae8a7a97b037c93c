/*
 * Exercises evaluate() for each rule kind against the python pack's policy, with every rule active
 * at its reference values. Cases cover matches and misses at the boundaries and key sets that are
 * not exactly the kind's. They also cover values no real measurement could give, a rule without a
 * runtime, and the metric, comparison, observed and threshold values of results. Boundary cases
 * pair a matching value with the nearest one that does not match, and the largest 64-bit values
 * check that comparisons are exact. A last test runs every collector rule of the three built-in
 * packs through evaluate with minimal measurements.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <limits>
#include <string>

#include "evidence/evidence_fixture.hpp"
#include "evidence_evaluators/evaluate.hpp"
#include "json/writer.hpp"

namespace varkle::evidence_evaluators {
namespace {

// One evaluation case: the rule suffix, its measurements and the expected matched flag; the
// key-set test ignores matched because every case there fails.
struct Case {
    const char* rule;
    Measurements measurements;
    bool matched;
};

class EvidenceEvaluators : public ::testing::Test {
protected:
    evidence_test::Scan scan = evidence_test::python_scan();

    // Prefixes the suffix with "python." and evaluates against the scan's policy.
    Result<Evaluation> run(const std::string& rule, const Measurements& m) {
        return evaluate("python." + rule, m, scan.input.policy);
    }
};

TEST_F(EvidenceEvaluators, ReferenceValuesMatchAtTheInclusiveBoundaries) {
    const Case cases[] = {
        {"primitive_slots", {{"raw_slots", 5}, {"total_slots", 5}}, true},
        {"alternative_interfaces", {{"first_tokens", 20}, {"second_tokens", 20}, {"intersection", 82}, {"union", 100}}, true},
        {"alternative_interfaces", {{"first_tokens", 20}, {"second_tokens", 20}, {"intersection", 81}, {"union", 100}}, false},
        {"repeated_dispatch", {{"sites", 3}, {"arms_per_site", 4}}, true},
        {"temporary_fields", {{"fields", 3}, {"methods", 4}, {"uses", 1}, {"possible_uses", 4}}, true},
        {"temporary_fields", {{"fields", 3}, {"methods", 4}, {"uses", 2}, {"possible_uses", 7}}, false},
        {"forwarding_share", {{"forwarders", 4}, {"methods", 5}}, true},
        {"function_crap", {{"numerator", 6}, {"denominator", 1}}, true},
        {"function_crap", {{"numerator", 5}, {"denominator", 1}}, false},
        {"function_crap", {{"numerator", 0}, {"denominator", 3}}, false},
        {"unused_code", {{"findings", 1}}, true},
        {"unused_code", {{"findings", 0}}, false},
        {"unused_type_parameters", {{"findings", 1}}, true},
        {"nominal_slot_contract", {{"mismatches", 1}}, true},
        {"port_conformance", {{"failures", 1}}, true},
        {"dependency_contract", {{"forbidden_accesses", 1}}, true},
        {"library_capabilities", {{"failures", 1}}, true},
        {"refused_bequest", {{"inherited_members", 5}, {"unused_members", 4}}, true},
        {"divergent_change", {{"changes", 3}, {"responsibilities", 3}}, true},
        {"divergent_change", {{"changes", 0}, {"responsibilities", 0}}, false},
        {"parallel_inheritance", {{"parallel_pairs", 3}}, true},
        {"shotgun_surgery", {{"owners", 4}}, true},
        {"shotgun_surgery", {{"owners", 3}}, false},
        {"foreign_accesses", {{"foreign_accesses", 7}, {"total_accesses", 10}}, true},
        {"foreign_accesses", {{"foreign_accesses", 6}, {"total_accesses", 10}}, false},
        {"navigation_chains", {{"transitions", 3}}, true},
        {"repeated_dispatch", {{"sites", 0}, {"arms_per_site", 0}}, false},
    };
    for (const Case& c : cases) {
        auto evaluation = run(c.rule, c.measurements);
        ASSERT_TRUE(evaluation.ok()) << c.rule << ": " << evaluation.error();
        EXPECT_EQ(evaluation->matched, c.matched) << c.rule << " " << json::compact(evaluation->observed);
    }
}

TEST_F(EvidenceEvaluators, KeySetMustBeExactBeforeValuesAreChecked) {
    const Case cases[] = {
        {"function_crap", {{"numerator", 6}}, false},
        {"function_crap", {{"numerator", 6}, {"denominator", 0}, {"extra", 1}}, false},
        {"primitive_slots", {{"raw_slots", 6}, {"total_slots", 5}, {"more", 1}}, false},
        {"unused_code", {}, false},
        {"unused_code", {{"finding", 1}}, false},
        {"divergent_change", {{"changes", 1}, {"responsibility", 1}}, false},
    };
    for (const Case& c : cases) {
        auto evaluation = run(c.rule, c.measurements);
        ASSERT_FALSE(evaluation.ok()) << c.rule;
        EXPECT_EQ(evaluation.error(), std::string("provider measurement keys mismatch: python.") + c.rule);
    }
}

TEST_F(EvidenceEvaluators, ImpossibleValuesAreRefusedWithTheKindsText) {
    struct Invalid {
        const char* rule;
        Measurements measurements;
        const char* message;
    };
    // Each case gives counts that contradict each other, such as a part larger than its whole or a
    // zero denominator; the message is the kind's prefix followed by the full rule id.
    const Invalid cases[] = {
        {"primitive_slots", {{"raw_slots", 6}, {"total_slots", 5}}, "invalid primitive slot evidence: "},
        {"primitive_slots", {{"raw_slots", 0}, {"total_slots", 0}}, "invalid primitive slot evidence: "},
        {"function_crap", {{"numerator", 6}, {"denominator", 0}}, "invalid CRAP evidence: "},
        {"alternative_interfaces", {{"first_tokens", 1}, {"second_tokens", 1}, {"intersection", 0}, {"union", 0}},
         "invalid interface similarity evidence: "},
        {"alternative_interfaces", {{"first_tokens", 1}, {"second_tokens", 1}, {"intersection", 3}, {"union", 2}},
         "invalid interface similarity evidence: "},
        {"foreign_accesses", {{"foreign_accesses", 11}, {"total_accesses", 10}}, "invalid foreign access evidence: "},
        {"forwarding_share", {{"forwarders", 1}, {"methods", 0}}, "invalid forwarding evidence: "},
        {"refused_bequest", {{"inherited_members", 2}, {"unused_members", 3}}, "invalid inheritance evidence: "},
        {"temporary_fields", {{"fields", 3}, {"methods", 4}, {"uses", 5}, {"possible_uses", 4}},
         "invalid temporary field evidence: "},
    };
    for (const Invalid& c : cases) {
        auto evaluation = run(c.rule, c.measurements);
        ASSERT_FALSE(evaluation.ok()) << c.rule;
        EXPECT_EQ(evaluation.error(), std::string(c.message) + "python." + c.rule);
    }
}

TEST_F(EvidenceEvaluators, UnknownSuffixHasNoRuntime) {
    // python.function_lines has no evaluator, and the message names the full rule id.
    auto evaluation = evaluate("python.function_lines", {{"lines", 1}}, scan.input.policy);
    ASSERT_FALSE(evaluation.ok());
    EXPECT_EQ(evaluation.error(), "no built-in rule runtime for python.function_lines");
}

TEST_F(EvidenceEvaluators, CountsAreBareIntegersAndRatiosAreObjects) {
    auto count = run("unused_code", {{"findings", 1}});
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(count->metric, "unused-code findings");
    EXPECT_EQ(count->comparison, ">");
    // A count kind reports its observed and threshold values as bare integers, with the comparison
    // ">" against 0.
    EXPECT_EQ(json::compact(count->observed), "1");
    EXPECT_EQ(json::compact(count->threshold), "0");

    auto minimum = run("navigation_chains", {{"transitions", 2}});
    ASSERT_TRUE(minimum.ok());
    EXPECT_EQ(minimum->metric, "navigation transitions");
    EXPECT_EQ(minimum->comparison, ">=");
    // navigation_chains compares with ">=", so 2 transitions fall short of the 3 that matched
    // above.
    EXPECT_FALSE(minimum->matched);

    auto ratio = run("temporary_fields", {{"fields", 3}, {"methods", 4}, {"uses", 1}, {"possible_uses", 4}});
    ASSERT_TRUE(ratio.ok());
    EXPECT_EQ(ratio->metric, "field-use share");
    EXPECT_EQ(ratio->comparison, "counts >= and use share <=");
    // A ratio kind reports all its measurements as one object and its limits as another, both with
    // keys in sorted order.
    EXPECT_EQ(json::compact(ratio->observed), R"({"fields":3,"methods":4,"possible_uses":4,"uses":1})");
    EXPECT_EQ(json::compact(ratio->threshold), R"({"maximum_use_percent":25,"minimum_fields":3,"minimum_methods":4})");

    auto crap = run("function_crap", {{"numerator", 6}, {"denominator", 1}});
    ASSERT_TRUE(crap.ok());
    EXPECT_EQ(crap->metric, "CRAP score");
    EXPECT_EQ(json::compact(crap->threshold), R"({"maximum":5})");
}

TEST_F(EvidenceEvaluators, LargestValuesCompareExactly) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // top x 100 overflows 64 bits; in 128 bits the share is 100 percent.
    auto share = run("forwarding_share", {{"forwarders", top}, {"methods", top}});
    ASSERT_TRUE(share.ok());
    EXPECT_TRUE(share->matched);
    // top / 100 * 79 over top is just under 79 percent, below the 80 percent that 4 of 5
    // forwarders reached above, so it does not match.
    auto almost = run("forwarding_share", {{"forwarders", top / 100 * 79}, {"methods", top}});
    ASSERT_TRUE(almost.ok());
    EXPECT_FALSE(almost->matched);
    auto crap = run("function_crap", {{"numerator", top}, {"denominator", top / 5}});
    ASSERT_TRUE(crap.ok());
    EXPECT_FALSE(crap->matched);  // top is divisible by 5: the score is exactly the maximum
    // One less in the denominator lifts the score just above 5, so it matches.
    auto above = run("function_crap", {{"numerator", top}, {"denominator", top / 5 - 1}});
    ASSERT_TRUE(above.ok());
    EXPECT_TRUE(above->matched);
}

// Every collector rule of every built-in pack finds its kind and the parameters its evaluator reads.
TEST(EvidenceEvaluatorsPacks, EveryCollectorRuleCanBeEvaluated) {
    // The smallest accepted measurement set for each of the 18 kinds, keyed by rule suffix, all
    // values 1.
    const std::map<std::string, Measurements> valid = {
        {"alternative_interfaces", {{"first_tokens", 1}, {"second_tokens", 1}, {"intersection", 1}, {"union", 1}}},
        {"dependency_contract", {{"forbidden_accesses", 1}}},
        {"divergent_change", {{"changes", 1}, {"responsibilities", 1}}},
        {"foreign_accesses", {{"foreign_accesses", 1}, {"total_accesses", 1}}},
        {"forwarding_share", {{"forwarders", 1}, {"methods", 1}}},
        {"function_crap", {{"numerator", 1}, {"denominator", 1}}},
        {"library_capabilities", {{"failures", 1}}},
        {"navigation_chains", {{"transitions", 1}}},
        {"nominal_slot_contract", {{"mismatches", 1}}},
        {"parallel_inheritance", {{"parallel_pairs", 1}}},
        {"port_conformance", {{"failures", 1}}},
        {"primitive_slots", {{"raw_slots", 1}, {"total_slots", 1}}},
        {"refused_bequest", {{"inherited_members", 1}, {"unused_members", 1}}},
        {"repeated_dispatch", {{"sites", 1}, {"arms_per_site", 1}}},
        {"shotgun_surgery", {{"owners", 1}}},
        {"temporary_fields", {{"fields", 1}, {"methods", 1}, {"uses", 1}, {"possible_uses", 1}}},
        {"unused_code", {{"findings", 1}}},
        {"unused_type_parameters", {{"findings", 1}}},
    };
    // Expected number of rules without an authored_source input in each pack; rust-v1 has 11
    // against 18 for the other two.
    const std::map<std::string, std::size_t> collector_rules = {{"rust-v1", 11}, {"python-v1", 18}, {"typescript-v1", 18}};
    for (const auto& [pack, count] : collector_rules) {
        auto registry = policy::registry(pack);
        ASSERT_TRUE(registry.ok()) << registry.error();
        testing::PolicyText text;
        text.pack = pack;
        // This policy comes from policy::parse rather than the fixture's all-groups selection, so
        // each rule's parameters must be found in that parsed text.
        auto policy = policy::parse(text.text(), *registry);
        ASSERT_TRUE(policy.ok()) << policy.error();
        std::size_t seen = 0;
        for (const policy::Rule& rule : registry->rules) {
            // Rules that read authored_source are skipped; the rest are the collector rules
            // counted against the expected number.
            if (std::find(rule.inputs.begin(), rule.inputs.end(), "authored_source") != rule.inputs.end()) continue;
            ++seen;
            // The kind is the text after the first dot, for example function_crap from
            // python.function_crap, whatever the pack's prefix.
            std::string suffix = rule.id.substr(rule.id.find('.') + 1);
            ASSERT_TRUE(valid.contains(suffix)) << rule.id;
            auto evaluation = evaluate(rule.id, valid.at(suffix), *policy);
            EXPECT_TRUE(evaluation.ok()) << rule.id << ": " << evaluation.error();
        }
        EXPECT_EQ(seen, count) << pack;
    }
}

}  // namespace
}  // namespace varkle::evidence_evaluators
