// The duplicate pass over small corpora through the whole Rust scan: which pairs are measured, by which rule,
// with which subject, observed values, thresholds and evidence, and the join's budget error.

#include <gtest/gtest.h>

#include <algorithm>

#include "json/writer.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

// Both rules come from one duplicate pass, so the helpers below collect their measurements and
// findings together.
const std::string DUPLICATE = "rust.duplicate_functions";
const std::string ALTERNATIVE = "rust.alternative_interfaces";

// "rule symbol path:line:column -> related observed evidence", the duplicate measurements in order.
std::vector<std::string> duplicate_lines(const report::Report& report) {
    // Each line lists every related symbol with its location, then the observed and evidence JSON.
    // " unmatched" is appended only to unmatched measurements, and no expected list below contains
    // one.
    std::vector<std::string> lines;
    for (const auto& m : report.measurements) {
        if (m.rule_id != DUPLICATE && m.rule_id != ALTERNATIVE) continue;
        std::string line =
            std::string(m.rule_id) + " " + std::string(m.symbol) + " " + where(m.location.location()) + " ->";
        for (std::size_t i = 0; i < m.related_symbols().size(); ++i)
            line += " " + m.related_symbols()[i] + " " + where(m.related_locations()[i]);
        line += " " + std::string(m.observed) + " " + std::string(m.evidence) + (m.matched ? "" : " unmatched");
        lines.push_back(line);
    }
    return lines;
}

// Rule and threshold of every duplicate finding, in order.
std::vector<std::string> thresholds(const report::Report& report) {
    std::vector<std::string> lines;
    for (const auto& f : report.findings)
        if (f.rule_id == DUPLICATE || f.rule_id == ALTERNATIVE)
            lines.push_back(f.rule_id.str() + " " + f.evaluation.metric.str() + " " +
                            f.evaluation.match_condition.str() + " " + f.evaluation.threshold.str());
    return lines;
}

// Removes the rule from the captured policy's resolved active ids before the scan.
void disable(Corpus& corpus, const std::string& rule) {
    auto& active = corpus.captured().input.policy.resolved.active_rule_ids;
    active.erase(std::remove(active.begin(), active.end(), rule), active.end());
}

void set_parameter(Corpus& corpus, const std::string& rule, const std::string& name, std::uint64_t value) {
    // Changes one rule's parameters only, so the two rules can be given different thresholds.
    corpus.captured().input.policy.rules.at(rule).parameters[name] = value;
}

// 24 tokens, 21 windows.
const std::string BODY24 = "{\n        let total = self.a + self.b;\n        let y = -2;\n"
                           "        format!(\"{}\", total)\n    }";

// Identical 24-token bodies share all 21 of their 4-token windows. Both rules report the pair with
// Celsius::to_report as the subject, although Kelvin::render comes first in the file.
TEST(PatternDuplicates, MethodsOfTwoTypesWithOneBody) {
    Corpus corpus(Files{{"src/lib.rs",
                         "pub struct Kelvin { a: u32, b: u32 }\n"
                         "pub struct Celsius { a: u32, b: u32 }\n"
                         "impl Kelvin {\n    pub fn render(&self) -> String " + BODY24 + "\n}\n"
                         "impl Celsius {\n    pub fn to_report(&self) -> String " + BODY24 + "\n}\n"}});
    report::Report report = corpus.scan();
    EXPECT_EQ(error_lines(report), std::vector<std::string>{});
    // Observed holds the window intersection and union; other_location repeats the related
    // method's place, 4:12.
    const std::string line =
        " src/lib.rs::Celsius::to_report src/lib.rs:11:12 -> src/lib.rs::Kelvin::render src/lib.rs:4:12 "
        "{\"intersection\":21,\"union\":21} "
        "{\"normalization\":\"syntax_tokens_v1_not_semantic_equivalence\","
        "\"other_location\":{\"column\":12,\"line\":4,\"path\":\"src/lib.rs\"},\"token_counts\":[24,24]}";
    EXPECT_EQ(duplicate_lines(report), (std::vector<std::string>{DUPLICATE + line, ALTERNATIVE + line}));
    // Both rules carry the reference thresholds of 8200 basis points and 20 tokens.
    const std::string threshold =
        " normalized 4-token multiset Jaccard >= {\"minimum_similarity_basis_points\":8200,\"minimum_tokens\":20}";
    EXPECT_EQ(thresholds(report), (std::vector<std::string>{DUPLICATE + threshold, ALTERNATIVE + threshold}));
}

// 20 tokens (17 windows) against the same with a closing `;` (21 tokens, 18 windows): 17 of 18 in common.
const std::string NEAR_PAIR =
    "pub struct A { a: u32, b: u32 }\n"
    "pub struct B { a: u32, b: u32 }\n"
    "impl A { fn sum_a(&self) -> u32 { let total = self.a + self.b; let y = -2; total + y } }\n"
    "impl B { fn sum_b(&self) { let total = self.a + self.b; let y = -2; total + y; } }\n";

// 17 shared windows of 18 give 17 × 10000 / 18 ≈ 9444.4 basis points, so a minimum of 9444 passes
// and 9445 fails. A token minimum of 21 excludes sum_a's 20-token body. A rule that rejects the
// pair records no measurement, not an unmatched one.
TEST(PatternDuplicates, EachRuleJudgesWithItsOwnThresholds) {
    struct Case {
        std::uint64_t duplicate_tokens, duplicate_points, alternative_tokens, alternative_points;
        std::vector<std::string> rules;
    };
    const std::vector<Case> cases = {
        {20, 9444, 20, 9444, {DUPLICATE, ALTERNATIVE}},
        {20, 9445, 20, 9444, {ALTERNATIVE}},
        {20, 9444, 20, 9445, {DUPLICATE}},
        {21, 8200, 20, 8200, {ALTERNATIVE}},
        {20, 8200, 21, 8200, {DUPLICATE}},
        {21, 9445, 21, 9445, {}},
    };
    for (const auto& c : cases) {
        // A fresh corpus per case keeps one case's parameters out of the next.
        Corpus corpus(Files{{"src/lib.rs", NEAR_PAIR}});
        set_parameter(corpus, DUPLICATE, "minimum_tokens", c.duplicate_tokens);
        set_parameter(corpus, DUPLICATE, "minimum_similarity_basis_points", c.duplicate_points);
        set_parameter(corpus, ALTERNATIVE, "minimum_tokens", c.alternative_tokens);
        set_parameter(corpus, ALTERNATIVE, "minimum_similarity_basis_points", c.alternative_points);
        report::Report report = corpus.scan();
        std::vector<std::string> expected;
        // Every accepting rule reports the same pair, observed values and evidence.
        for (const auto& rule : c.rules)
            expected.push_back(rule +
                               " src/lib.rs::A::sum_a src/lib.rs:3:13 -> src/lib.rs::B::sum_b src/lib.rs:4:13 "
                               "{\"intersection\":17,\"union\":18} "
                               "{\"normalization\":\"syntax_tokens_v1_not_semantic_equivalence\","
                               "\"other_location\":{\"column\":13,\"line\":4,\"path\":\"src/lib.rs\"},"
                               "\"token_counts\":[20,21]}");
        EXPECT_EQ(duplicate_lines(report), expected)
            << c.duplicate_tokens << " " << c.duplicate_points << " " << c.alternative_tokens << " "
            << c.alternative_points;
    }
}

TEST(PatternDuplicates, OnlyEnabledRulesRunAndTheJoinUsesTheirParameters) {
    {
        // The disabled duplicate rule is given a threshold of 1 that would admit the pair, while
        // the enabled rule's 9445 rejects it; nothing appears, so a disabled rule's parameters do
        // not loosen the join.
        Corpus corpus(Files{{"src/lib.rs", NEAR_PAIR}});
        disable(corpus, DUPLICATE);
        set_parameter(corpus, DUPLICATE, "minimum_similarity_basis_points", 1);
        set_parameter(corpus, ALTERNATIVE, "minimum_similarity_basis_points", 9445);
        EXPECT_EQ(duplicate_lines(corpus.scan()), std::vector<std::string>{});
    }
    {
        Corpus corpus(Files{{"src/lib.rs", NEAR_PAIR}});
        disable(corpus, DUPLICATE);
        disable(corpus, ALTERNATIVE);
        // With both rules disabled nothing is measured.
        EXPECT_EQ(duplicate_lines(corpus.scan()), std::vector<std::string>{});
    }
    {
        Corpus corpus(Files{{"src/lib.rs", NEAR_PAIR}});
        disable(corpus, ALTERNATIVE);
        auto lines = duplicate_lines(corpus.scan());
        ASSERT_EQ(lines.size(), 1u);
        // rfind at position 0 checks for a prefix: the one line belongs to the duplicate rule,
        // with sum_a as subject.
        EXPECT_EQ(lines[0].rfind(DUPLICATE + " src/lib.rs::A::sum_a ", 0), 0u) << lines[0];
    }
}

// Four methods with one body form six pairs, and the duplicate rule reports every one of them.
TEST(PatternDuplicates, AlternativeInterfacesNeedTwoOwnersAndDifferentSignatures) {
    // Every body is the same; only the duplicate rule sees the pairs that are not methods of two types with
    // different interfaces.
    const std::string body = " { let total = self.a + self.b; let y = -2; total + y }";
    Corpus corpus(Files{{"src/lib.rs",
                         "pub struct A { a: u32, b: u32 }\n"
                         "pub struct B { a: u32, b: u32 }\n"
                         "impl A { fn one(&self) -> u32" + body + " fn two(&self) -> u32" + body + " }\n"
                         "impl B { fn one(&self) -> u32" + body + " }\n"
                         "impl Vec<u8> { fn three(&self) -> u32" + body + " }\n"}});
    report::Report report = corpus.scan();
    std::vector<std::string> subjects;
    for (const auto& m : report.measurements)
        if (m.rule_id == DUPLICATE || m.rule_id == ALTERNATIVE)
            subjects.push_back(std::string(m.rule_id) + " " + std::string(m.symbol) + " " + m.related_symbols().at(0));
    // Sorting makes the comparison independent of recording order; at(0) takes each pair's one
    // related symbol.
    std::sort(subjects.begin(), subjects.end());
    // A::two against B::one is the one pair of two owners with different interfaces.
    EXPECT_EQ(subjects, (std::vector<std::string>{
                            ALTERNATIVE + " src/lib.rs::A::two src/lib.rs::B::one",
                            DUPLICATE + " src/lib.rs::A::one src/lib.rs::A::two",
                            DUPLICATE + " src/lib.rs::A::one src/lib.rs::B::one",
                            DUPLICATE + " src/lib.rs::A::one src/lib.rs::impl(Vec < u8 >)::three",
                            DUPLICATE + " src/lib.rs::A::two src/lib.rs::B::one",
                            DUPLICATE + " src/lib.rs::A::two src/lib.rs::impl(Vec < u8 >)::three",
                            DUPLICATE + " src/lib.rs::B::one src/lib.rs::impl(Vec < u8 >)::three",
                        }));
}

// The trait's bodyless methods never appear. outer has 26 tokens, or 23 windows, so it shares at
// most the 17 windows of a 20-token body, at most 17/23 ≈ 7391 basis points. That is under the
// default 8200, hence the 5000 below. No alternative line appears.
TEST(PatternDuplicates, NestedBodiesBodylessFunctionsAndSharedFilesAreComparedOnce) {
    const std::string body = "{ let total = a.x + b.y; let y = -2; total + y }";
    Corpus corpus(Files{
        {"src/lib.rs", "mod shared;\npub trait T { fn t(&self); fn u(&self); }\n"
                       "fn outer() { fn inner() " + body + " }\n"},
        {"src/main.rs", "mod shared;\nfn main() {}\n"},
        {"src/shared.rs", "pub fn f() " + body + "\npub fn g() " + body + "\n"},
    });
    // Loose enough for outer (26 tokens) to pair with the 20-token bodies it contains a copy of.
    set_parameter(corpus, DUPLICATE, "minimum_similarity_basis_points", 5000);
    report::Report report = corpus.scan();
    std::vector<std::string> subjects;
    for (const auto& m : report.measurements)
        if (m.rule_id == DUPLICATE || m.rule_id == ALTERNATIVE)
            subjects.push_back(std::string(m.rule_id) + " " + std::string(m.symbol) + " " + m.related_symbols().at(0));
    std::sort(subjects.begin(), subjects.end());
    // outer contains inner's whole body, so the two are never paired; shared.rs counts under src/lib.rs only.
    EXPECT_EQ(subjects, (std::vector<std::string>{
                            DUPLICATE + " src/lib.rs::outer src/lib.rs::shared::f",
                            DUPLICATE + " src/lib.rs::outer src/lib.rs::shared::g",
                            DUPLICATE + " src/lib.rs::outer::inner@3:16 src/lib.rs::shared::f",
                            DUPLICATE + " src/lib.rs::outer::inner@3:16 src/lib.rs::shared::g",
                            DUPLICATE + " src/lib.rs::shared::f src/lib.rs::shared::g",
                        }));
}

// sum_c repeats sum_a's body, adding pairs to the corpus.
const std::string THIRD =
    "pub struct C { a: u32, b: u32 }\n"
    "impl C { fn sum_c(&self) -> u32 { let total = self.a + self.b; let y = -2; total + y } }\n";

TEST(PatternDuplicates, ExceededPairBudgetIsARuleErrorOfEachEnabledRule) {
    Corpus corpus(Files{{"src/lib.rs", NEAR_PAIR + THIRD}});
    // A limit of 1 pair is below the 2 exact comparisons this corpus charges.
    corpus.captured().input.policy.limits.maximum_pairs = 1;
    report::Report report = corpus.scan();
    // Over budget, neither rule records any measurement.
    EXPECT_EQ(duplicate_lines(report), std::vector<std::string>{});
    const std::string budget = "maximum_pairs budget exceeded: charged 2 exact comparisons; policy limit is 1";
    // The error is reported once per enabled rule, prefixed with that rule's id.
    EXPECT_EQ(error_lines(report),
              (std::vector<std::string>{"rule " + DUPLICATE + ": " + budget, "rule " + ALTERNATIVE + ": " + budget}));

    Corpus one(Files{{"src/lib.rs", NEAR_PAIR + THIRD}});
    one.captured().input.policy.limits.maximum_pairs = 1;
    disable(one, DUPLICATE);
    // With the duplicate rule disabled, only the alternative rule reports the error, with the same
    // charge of 2.
    EXPECT_EQ(error_lines(one.scan()), (std::vector<std::string>{"rule " + ALTERNATIVE + ": " + budget}));
}

}  // namespace
}  // namespace varkle::scan_test
