// `varkle check` with the built-in alternative-interfaces collector: the pairs it reports as whole measurement
// objects, their independence from the policy's thresholds, and the pair budget.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

using testing::json_element;
using testing::json_member;
using testing::TempDir;

// The parts of one run that the tests compare: the exit status, the raw text of the report's
// errors array, and the alternative-interfaces measurements in report order.
struct Checked {
    int status = 0;
    std::string errors;
    std::vector<std::string> measurements;  // raw texts of the alternative-interfaces measurements
};

// Runs check on the tree with JSON output and keeps only measurements whose rule_id contains
// .alternative_interfaces; the loop ends at the first index for which json_element gives an empty
// string, which it takes as past the array's end.
Checked check(const std::string& tree, const std::string& policy) {
    const auto run = testing::run_varkle({"check", "--path", tree, "--policy", policy, "--format", "json"});
    Checked checked{run.status, json_member(run.out, "errors"), {}};
    const std::string measurements = json_member(run.out, "measurements");
    for (std::size_t i = 0;; ++i) {
        const std::string element = json_element(measurements, i);
        if (element.empty()) break;
        if (json_member(element, "rule_id").find(".alternative_interfaces") != std::string::npos)
            checked.measurements.push_back(element);
    }
    return checked;
}

// The reference policy of a pack with some of its text replaced.
std::string policy_with(const TempDir& dir, const std::string& pack, const std::string& from, const std::string& to) {
    std::string policy = testing::read_text(testing::source_path("policies/" + pack + ".json"));
    // Only the first occurrence of `from` is replaced; a missing one fails the test and leaves the
    // reference policy unchanged, so the check still runs.
    const auto at = policy.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) policy.replace(at, from.size(), to);
    return dir.write("policy.json", policy);
}

// Builds the exact compact record the report holds for one pair, members in the report's order, so
// a whole record can be compared as a string; only the rule, the two symbols and locations, the
// observed counts and the verdict vary.
std::string measurement(const std::string& rule, const std::string& left, const std::string& left_at,
                        const std::string& right, const std::string& right_at, const std::string& observed,
                        bool matched) {
    return R"({"rule_id":")" + rule + R"(","symbol":")" + left + R"(","location":)" + left_at +
           R"(,"related_symbols":[")" + right + R"("],"related_locations":[)" + right_at +
           R"(],"evaluation":{"observed":)" + observed + R"(,"matched":)" + (matched ? "true" : "false") +
           R"(},"evidence":{"provider_evidence":{"candidate_filter":"multiset_jaccard_prefix_and_length_v1",)"
           R"("collector":"authored_class_behavior_similarity_v1",)"
           R"("normalization":"lexical token multiset; identifiers normalized"},"provider_ref":0}})";
}

// The two bodies differ in one operator; each pair's observed counts are 29 tokens a side, 28
// shared, and a union of 29 + 29 - 28 = 30.
const std::string PLUS = "        return x.y(z, 1) + w.v(u, 2) + q.r(s, 3) + 10\n";
const std::string MINUS = "        return x.y(z, 1) - w.v(u, 2) + q.r(s, 3) + 10\n";

// A and Same share their method names, so only A-B and B-Same are pairs.
class AlternativeInterfacesCli : public ::testing::Test {
protected:
    // `tree` is the scanned repository; `outside` holds edited policies, so a policy file is never
    // one of the tree's files.
    TempDir tree;
    TempDir outside;

    void SetUp() override {
        tree.write("a.py", "class A:\n    def f(self):\n" + PLUS + "\nclass B:\n    def g(self):\n" + MINUS +
                               "\nclass Same:\n    def f(self):\n" + PLUS);
        testing::init_git_work_tree(tree.path());
    }

    // The two records expected, in report order, identical but for `matched`; A-Same is absent, as
    // the class comment says.
    std::vector<std::string> pairs(bool matched) const {
        const std::string observed = R"({"first_tokens":29,"intersection":28,"second_tokens":29,"union":30})";
        const std::string a = R"({"path":"a.py","line":1,"column":1})";
        const std::string b = R"({"path":"a.py","line":5,"column":1})";
        const std::string same = R"({"path":"a.py","line":9,"column":1})";
        const std::string rule = "python.alternative_interfaces";
        return {measurement(rule, "a.py::A", a, "a.py::B", b, observed, matched),
                measurement(rule, "a.py::B", b, "a.py::Same", same, observed, matched)};
    }
};

TEST_F(AlternativeInterfacesCli, PairsOfAPythonTree) {
    const Checked checked = check(tree.path(), testing::source_path("policies/python-v1.json"));
    EXPECT_EQ(checked.errors, "[]");
    EXPECT_EQ(checked.measurements, pairs(true));
}

// The policy's thresholds judge the pairs; the pack's reference values choose them.
TEST_F(AlternativeInterfacesCli, PolicyThresholdsJudgeButDoNotChooseThePairs) {
    // 28 of 30 is about 9,333 basis points, above the reference 8,200 and below 9,500, and 29
    // tokens is below 1,000, so both pairs now fail yet are still reported with the same observed
    // counts.
    const std::string policy =
        policy_with(outside, "python-v1", R"("minimum_similarity_basis_points": 8200, "minimum_tokens": 20)",
                    R"("minimum_similarity_basis_points": 9500, "minimum_tokens": 1000)");
    const Checked checked = check(tree.path(), policy);
    EXPECT_EQ(checked.errors, "[]");
    EXPECT_EQ(checked.measurements, pairs(false));
}

TEST_F(AlternativeInterfacesCli, OverTheBudgetTheRuleHasAnErrorAndNoMeasurement) {
    // Two exact comparisons against a limit of 1: the rule reports an error, the exit status is 2,
    // and no measurement appears at all, not even the first pair.
    const std::string policy = policy_with(outside, "python-v1", R"("maximum_pairs": 250000)", R"("maximum_pairs": 1)");
    const Checked checked = check(tree.path(), policy);
    EXPECT_EQ(checked.status, 2);
    EXPECT_EQ(checked.errors,
              R"(["rule python.alternative_interfaces: maximum_pairs budget exceeded: charged 2 exact comparisons; )"
              R"(policy limit is 1"])");
    EXPECT_EQ(checked.measurements, std::vector<std::string>{});
}

// The bodies are identical, so all 32 tokens are shared; P's extra abstract method sets the two
// interfaces apart, and P is located at column 8, just past `export `.
TEST(AlternativeInterfacesTypeScriptCli, AbstractMethodMakesTheInterfacesDiffer) {
    TempDir tree;
    const std::string body = "{ return this.x.y(z, 1) + w.v(u, 2) + q.r(s, 3); }";
    tree.write("src/shapes.ts", "export abstract class P {\n  abstract m(): void;\n  f() " + body +
                                    "\n}\nclass Q {\n  f() " + body + "\n}\n");
    testing::init_git_work_tree(tree.path());
    const Checked checked = check(tree.path(), testing::source_path("policies/typescript-v1.json"));
    EXPECT_EQ(checked.errors, "[]");
    EXPECT_EQ(
        checked.measurements,
        std::vector<std::string>{measurement(
            "typescript.alternative_interfaces", "src/shapes.ts::P", R"({"path":"src/shapes.ts","line":1,"column":8})",
            "src/shapes.ts::Q", R"({"path":"src/shapes.ts","line":5,"column":1})",
            R"({"first_tokens":32,"intersection":32,"second_tokens":32,"union":32})", true)});
}

}  // namespace
}  // namespace varkle
