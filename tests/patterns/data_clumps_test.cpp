/*
 * Runs the rust.data_clumps rule over small corpora, and its combinations enumerator directly, to
 * check which groups of named, typed slots it reports. The slots are struct fields or function
 * parameters, shared by enough declarations. Each scan goes through the fixture's scan(), whose
 * adjust callback edits the captured policy before scanning; set_budget and set_parameter are such
 * edits. Expected results are rule_lines strings plus the evidence JSON of each measurement. The
 * budget is charged one unit per slot subset of the group size in each declaration. An exhausted
 * budget becomes a global error, and this rule then records no measurement.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "patterns/data_clumps.hpp"
#include "patterns/data_clumps_fixture.hpp"

namespace varkle {
namespace {

using pattern_test::Files;
using pattern_test::rule_lines;
using pattern_test::rule_measurements;
using pattern_test::scan;

const std::string RULE = "rust.data_clumps";
// Error text expected both from a full scan and from combinations() when the subset budget runs
// out.
const std::string BUDGET = "maximum_group_combinations budget exceeded";

// Point3, Particle and move_to share x, y and z as f64; Kind and kind give the repeated-dispatch
// family something to record after a data-clump failure.
const std::string POINTS =
    "pub struct Point3 { x: f64, y: f64, z: f64 }\n"
    "pub struct Particle { mass: f64, x: f64, y: f64, z: f64 }\n"
    "pub fn move_to(x: f64, y: f64, z: f64) {}\n"
    "pub enum Kind { A, B, C, D }\n"
    "pub fn kind(k: Kind) -> u8 { match k { Kind::A => 1, Kind::B => 2, Kind::C => 3, Kind::D => 4 } }\n";

void set_budget(policy::Policy& policy, std::uint64_t budget) { policy.limits.maximum_group_combinations = budget; }

void set_parameter(policy::Policy& policy, const std::string& name, std::uint64_t value) {
    policy.rules.at(RULE).parameters.at(name) = value;
}

// The group is reported once, at its first declaration Point3 (1:12), with the other two as
// related symbols; Particle's extra mass slot does not stop it from supporting the group.
TEST(DataClumps, GroupSharedByThreeDeclarations) {
    auto report = scan({{"src/lib.rs", POINTS}});
    EXPECT_EQ(scan_test::error_lines(report), std::vector<std::string>{});
    EXPECT_EQ(rule_lines(report, RULE), (std::vector<std::string>{
                                            R"(src/lib.rs::Point3 src/lib.rs:1:12 {"declarations":3,"slots":3} matched)",
                                        }));
    auto m = rule_measurements(report, RULE).at(0);
    EXPECT_EQ(m.evidence,
              R"({"slots":[["x","f64"],["y","f64"],["z","f64"]],)"
              R"("supporting_symbols":["src/lib.rs::Point3","src/lib.rs::Particle","src/lib.rs::move_to"],)"
              R"("type_interpretation":"exact_syntax"})");
    // Related symbols leave out the reported one and follow file order, with their locations in
    // the same order.
    EXPECT_EQ(m.related_symbols(), (std::vector<std::string>{"src/lib.rs::Particle", "src/lib.rs::move_to"}));
    ASSERT_EQ(m.related_locations().size(), 2u);
    EXPECT_EQ(scan_test::where(m.related_locations()[0]), "src/lib.rs:2:12");
    EXPECT_EQ(scan_test::where(m.related_locations()[1]), "src/lib.rs:3:8");

    std::size_t findings = 0;
    for (const auto& finding : report.findings) {
        if (finding.rule_id != RULE) continue;
        ++findings;
        EXPECT_EQ(finding.evaluation.metric, "repeated named syntax group");
        EXPECT_EQ(finding.evaluation.match_condition, "both >=");
        EXPECT_EQ(finding.evaluation.threshold.str(), R"({"minimum_declarations":3,"minimum_group_size":3})");
    }
    EXPECT_EQ(findings, 1u);
}

// 6 = C(3,3) + C(4,3) + C(3,3) for the three declarations; kind's single parameter yields no
// 3-slot subset.
TEST(DataClumps, BudgetEqualToTheSubsetsNeededSucceedsOneLessFails) {
    // Point3 needs 1 subset, Particle 4 and move_to 1.
    auto enough = scan({{"src/lib.rs", POINTS}}, [](policy::Policy& p) { set_budget(p, 6); });
    EXPECT_EQ(scan_test::error_lines(enough), std::vector<std::string>{});
    EXPECT_EQ(rule_lines(enough, RULE).size(), 1u);

    auto short_by_one = scan({{"src/lib.rs", POINTS}}, [](policy::Policy& p) { set_budget(p, 5); });
    // Running out records one error, sets the global error flag and leaves this rule with no
    // measurement.
    EXPECT_EQ(scan_test::error_lines(short_by_one), std::vector<std::string>{BUDGET});
    EXPECT_TRUE(short_by_one.has_global_error);
    EXPECT_EQ(rule_lines(short_by_one, RULE), std::vector<std::string>{});
    // The families after this one still run.
    EXPECT_EQ(rule_lines(short_by_one, "rust.repeated_dispatch"),
              (std::vector<std::string>{"src/lib.rs::Kind src/lib.rs:5:8 1 unmatched"}));
}

// Slot order and extra slots do not matter (z, x, y plus w still matches), but names and type text
// must be identical, so std::string::String differs from String. Tuple fields and the names inside
// a destructured parameter give no slots, while named variant fields count as a declaration.
TEST(DataClumps, OnlyExactNamesAndTypeTextsSupportAGroup) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    };
    const std::string two = "pub struct A { x: f64, y: f64, z: f64 }\npub fn b(x: f64, y: f64, z: f64) {}\n";
    const std::string three_at_1_12 = "src/lib.rs::A src/lib.rs:1:12 {\"declarations\":3,\"slots\":3} matched";
    const std::vector<Case> cases = {
        {"two declarations are not enough", two, {}},
        {"a third one matches", two + "pub struct C { z: f64, x: f64, y: f64, w: u8 }\n", {three_at_1_12}},
        {"renamed slot", two + "pub struct C { x: f64, y: f64, depth: f64 }\n", {}},
        {"other type", two + "pub struct C { x: f64, y: f32, z: f64 }\n", {}},
        {"type text differs", "pub struct A { a: String, b: u8, c: u8 }\npub struct B { a: String, b: u8, c: u8 }\n"
                              "pub struct C { a: std::string::String, b: u8, c: u8 }\n", {}},
        {"tuple struct", two + "pub struct C(f64, f64, f64);\n", {}},
        {"destructured parameter", two + "pub fn c((x, y): (f64, f64), z: f64) {}\n", {}},
        {"variant fields", two + "pub enum E { V { x: f64, y: f64, z: f64 }, W(f64, f64, f64) }\n",
         {three_at_1_12}},
    };
    for (const auto& c : cases) {
        auto report = scan({{"src/lib.rs", c.text}});
        EXPECT_EQ(scan_test::error_lines(report), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(rule_lines(report, RULE), c.expected) << c.name;
    }
}

// shared.rs is reached from both src/lib.rs and src/main.rs, yet P and Q stay two declarations
// rather than four, and at a minimum of 2 they are reported under the src/lib.rs key only.
TEST(DataClumps, FileUnderTwoModuleKeysCountsOnce) {
    Files files = {{"src/lib.rs", "mod shared;\n"},
                   {"src/main.rs", "mod shared;\nfn main() {}\n"},
                   {"src/shared.rs", "pub struct P { x: f64, y: f64, z: f64 }\npub struct Q { x: f64, y: f64, z: f64 }\n"}};
    auto report = scan(files);
    EXPECT_EQ(scan_test::error_lines(report), std::vector<std::string>{});
    EXPECT_EQ(rule_lines(report, RULE), std::vector<std::string>{});

    auto pair = scan(files, [](policy::Policy& p) { set_parameter(p, "minimum_declarations", 2); });
    EXPECT_EQ(rule_lines(pair, RULE),
              (std::vector<std::string>{
                  R"(src/lib.rs::shared::P src/shared.rs:1:12 {"declarations":2,"slots":3} matched)"}));
    EXPECT_EQ(rule_measurements(pair, RULE).at(0).related_symbols(),
              std::vector<std::string>{"src/lib.rs::shared::Q"});
}

// S gives C(4,2) = 6 two-slot subsets and f gives one, 7 in all, so a budget of 7 passes and 6
// fails; the tuple struct T adds nothing.
TEST(DataClumps, EverySubsetOfEveryDeclarationWithOneDeclarationRequired) {
    Files files = {{"src/lib.rs", "pub struct S { d: u8, c: u8, b: u8, a: u8 }\npub fn f(a: u8, b: u8) {}\n"
                                  "pub struct T(u8, u8);\n"}};
    auto adjust = [](std::uint64_t budget) {
        return [budget](policy::Policy& p) {
            set_parameter(p, "minimum_group_size", 2);
            set_parameter(p, "minimum_declarations", 1);
            set_budget(p, budget);
        };
    };
    auto report = scan(files, adjust(7));
    EXPECT_EQ(scan_test::error_lines(report), std::vector<std::string>{});
    // With one declaration required, each of S's pairs is a group of its own; only {a, b} also has
    // f behind it.
    EXPECT_EQ(rule_lines(report, RULE),
              (std::vector<std::string>{
                  R"(src/lib.rs::S src/lib.rs:1:12 {"declarations":2,"slots":2} matched)",
                  R"(src/lib.rs::S src/lib.rs:1:12 {"declarations":1,"slots":2} matched)",
                  R"(src/lib.rs::S src/lib.rs:1:12 {"declarations":1,"slots":2} matched)",
                  R"(src/lib.rs::S src/lib.rs:1:12 {"declarations":1,"slots":2} matched)",
                  R"(src/lib.rs::S src/lib.rs:1:12 {"declarations":1,"slots":2} matched)",
                  R"(src/lib.rs::S src/lib.rs:1:12 {"declarations":1,"slots":2} matched)",
              }));
    // Slots appear sorted by name, ab through cd, although S declares them d, c, b, a.
    auto evidence = [](const std::string& first, const std::string& second, const std::string& supporters) {
        return R"({"slots":[[")" + first + R"(","u8"],[")" + second + R"(","u8"]],"supporting_symbols":[)" +
               supporters + R"(],"type_interpretation":"exact_syntax"})";
    };
    const std::string only_s = R"("src/lib.rs::S")";
    std::vector<std::string> evidences;
    for (const auto& m : rule_measurements(report, RULE)) evidences.emplace_back(m.evidence);
    EXPECT_EQ(evidences, (std::vector<std::string>{
                             evidence("a", "b", R"("src/lib.rs::S","src/lib.rs::f")"),
                             evidence("a", "c", only_s),
                             evidence("a", "d", only_s),
                             evidence("b", "c", only_s),
                             evidence("b", "d", only_s),
                             evidence("c", "d", only_s),
                         }));

    auto failed = scan(files, adjust(6));
    EXPECT_EQ(scan_test::error_lines(failed), std::vector<std::string>{BUDGET});
    EXPECT_EQ(rule_lines(failed, RULE), std::vector<std::string>{});
}

TEST(DataClumps, SubsetCountsBeyondSixtyFourBitsExceedTheBudgetAtOnce) {
    // C(70, 35) is about 1.1e20: the count must not wrap into the budget, nor may the subsets be made one by one.
    std::string fields;
    // Builds "f0: u8, …, f69: u8", 70 slots of one type.
    for (int i = 0; i < 70; ++i) fields += (i == 0 ? "" : ", ") + std::string("f") + std::to_string(i) + ": u8";
    // Size 35 is the middle of 70, where the subset count is largest.
    auto report = scan({{"src/lib.rs", "pub struct Wide { " + fields + " }\n"}}, [](policy::Policy& p) {
        set_parameter(p, "minimum_group_size", 35);
        set_budget(p, UINT64_MAX - 1);
    });
    EXPECT_EQ(scan_test::error_lines(report), std::vector<std::string>{BUDGET});
}

TEST(DataClumps, DisabledRuleRecordsNothing) {
    // A budget of 1 would fail if the rule ran, since POINTS needs 6, so the missing error shows
    // the disabled rule enumerates nothing.
    auto report = scan({{"src/lib.rs", POINTS}}, [](policy::Policy& p) {
        pattern_test::disable(p, RULE);
        set_budget(p, 1);
    });
    EXPECT_EQ(scan_test::error_lines(report), std::vector<std::string>{});
    EXPECT_EQ(rule_lines(report, RULE), std::vector<std::string>{});
}

using Groups = std::vector<patterns::SlotGroup>;

// combinations(pairs, size, start, subset, produced, budget) extends subset with pairs from
// position start on, appends each complete subset to produced and charges one budget unit for it.
TEST(DataClumpsCombinations, LexicographicPositionsAndBudget) {
    const std::vector<patterns::NamedPair> pairs = {{"a", "t"}, {"b", "t"}, {"c", "t"}, {"d", "t"}};
    auto g = [&](std::vector<std::size_t> positions) {
        patterns::SlotGroup group;
        for (auto p : positions) group.push_back(pairs[p]);
        return group;
    };
    patterns::SlotGroup subset;
    Groups produced;
    std::uint64_t budget = 6;
    ASSERT_TRUE(patterns::combinations(pairs, 2, 0, subset, produced, budget).ok());
    EXPECT_EQ(produced, (Groups{g({0, 1}), g({0, 2}), g({0, 3}), g({1, 2}), g({1, 3}), g({2, 3})}));
    EXPECT_EQ(budget, 0u);
    // The working subset is restored after each extension, so the caller's vector ends as it
    // began.
    EXPECT_TRUE(subset.empty());

    // Extending a started subset from a later position; the budget runs out at the third subset.
    subset = {pairs[0]};
    produced.clear();
    budget = 2;
    // Every subset keeps pairs[0] and draws the rest from position 1 on: {a,b,c} and {a,b,d} use
    // both units, then {a,c,d} fails, and the first two stay in produced.
    auto outcome = patterns::combinations(pairs, 3, 1, subset, produced, budget);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), BUDGET);
    EXPECT_EQ(produced, (Groups{g({0, 1, 2}), g({0, 1, 3})}));
    EXPECT_EQ(subset, patterns::SlotGroup{pairs[0]});

    // Too few pairs left, or a start past the end: nothing, no charge.
    budget = 1;
    produced.clear();
    subset.clear();
    // Asking for 5 of 4 pairs, or starting at 9 with an empty subset, produces nothing and leaves
    // the budget at 1.
    EXPECT_TRUE(patterns::combinations(pairs, 5, 0, subset, produced, budget).ok());
    EXPECT_TRUE(patterns::combinations(pairs, 1, 9, subset, produced, budget).ok());
    EXPECT_TRUE(produced.empty());
    EXPECT_EQ(budget, 1u);
    // A complete subset is produced as it is.
    subset = {pairs[3], pairs[1]};
    // subset already holds 2 pairs, so it is emitted unchanged, in its own order d, b, even with
    // the start past the end.
    EXPECT_TRUE(patterns::combinations(pairs, 2, 9, subset, produced, budget).ok());
    EXPECT_EQ(produced, (Groups{subset}));
}

}  // namespace
}  // namespace varkle
