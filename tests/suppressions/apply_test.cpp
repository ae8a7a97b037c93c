/*
 * Tests how parsed suppression directives are applied to a report: which findings a directive
 * owns, how owned findings become ignored matches that no longer block, which states directives
 * end in and which errors are recorded, and how this carries into the verdict and exit code. Each
 * test builds a Scan, records findings with find, parses a Python source as m.py and passes both
 * to apply; finish is called only where the summary or the error order is checked.
 */
#include <gtest/gtest.h>

#include "report/report_fixture.hpp"
#include "suppressions/apply.hpp"
#include "suppressions/parse.hpp"

namespace varkle::suppressions {
namespace {

// A method with a lambda inside it; the directive governs the method.
const std::string METHOD =
    "class Box:\n"
    "    # varkle: ignore[t.long] -- generated dispatch table\n"
    "    def handler(self, x):\n"
    "        helper = lambda y: y\n"
    "        return x\n"
    "\n"
    "def other():\n"
    "    pass\n";

// A report over the single file m.py under a Python test registry; the policy mode is Required
// unless given, which makes findings blocking.
struct Scan {
    policy::Registry registry = report_test::test_registry("python");
    policy::Policy policy;
    report::Report report;

    explicit Scan(policy::Mode mode = policy::Mode::Required, std::map<std::string, policy::Mode> modes = {})
        : policy(report_test::test_policy(registry, mode, modes)),
          report(report_test::make_report(registry, policy, {report_test::unowned({"m.py"})})) {}

    void find(const std::string& rule_id, std::uint64_t line, std::uint64_t column) {
        // Every finding has the same symbol and measured value, 61 lines; only rule and location
        // vary, and those are what owns is given.
        report.maximum(policy, rule_id, "m.handler", {"m.py", line, column}, 61, "lines");
    }
    ParsedSuppressions parse_text(const std::string& text) { return parse({{"m.py", text}}, registry); }
};

TEST(SuppressionsApply, OwnedFindingBecomesIgnoredMatch) {
    Scan scan;
    scan.find("t.long", 3, 5);
    scan.find("t.large", 3, 5);
    apply(scan.report, scan.parse_text(METHOD));

    const report::Finding& owned = scan.report.findings[0];
    EXPECT_EQ(owned.status, "ignored_match");
    EXPECT_FALSE(owned.blocking);
    ASSERT_TRUE(owned.suppression.has_value());
    // Directive ids are assigned in file order from S000001.
    EXPECT_EQ(owned.suppression->suppression_id, "S000001");
    EXPECT_EQ(owned.suppression->state, "used");
    // Another rule at the same declaration keeps blocking.
    EXPECT_NE(scan.report.findings[1].status, "ignored_match");
    EXPECT_TRUE(scan.report.findings[1].blocking);
    EXPECT_FALSE(scan.report.findings[1].suppression.has_value());
    ASSERT_EQ(scan.report.suppressions.size(), 1u);
    EXPECT_EQ(scan.report.suppressions[0].state, "used");
    EXPECT_TRUE(scan.report.errors.empty());
}

// A suppressed required finding leaves nothing blocking, so the run passes with exit 0 and a
// verdict that names the ignored finding.
TEST(SuppressionsApply, OnlySuppressedRequiredFindingsPass) {
    Scan scan;
    scan.find("t.long", 3, 5);
    apply(scan.report, scan.parse_text(METHOD));
    scan.report.finish();
    EXPECT_EQ(scan.report.summary.verdict, "passed_with_ignored_findings");
    EXPECT_EQ(scan.report.summary.ignored_findings, 1u);
    EXPECT_EQ(scan.report.summary.blocking_findings, 0u);
    EXPECT_EQ(scan.report.exit(), 0);
}

TEST(SuppressionsApply, OwnershipFollowsTheSpanAndSkipsNestedDeclarations) {
    Scan scan;
    ParsedSuppressions parsed = scan.parse_text(METHOD);
    ASSERT_EQ(parsed.directives.size(), 1u);
    const ParsedSuppression& directive = parsed.directives[0];
    ASSERT_EQ(directive.declaration, (DeclarationSpan{3, 5, 5, 17}));
    ASSERT_EQ(directive.nested, (std::vector<DeclarationSpan>{{4, 18, 4, 29}}));
    struct Case {
        std::string rule;
        report::Location at;
        bool owned;
    };
    const std::vector<Case> cases{
        {"t.long", {"m.py", 3, 5}, true},    // the declaration's start
        {"t.long", {"m.py", 3, 4}, false},   // before its start column
        {"t.long", {"m.py", 5, 16}, true},   // its last character
        {"t.long", {"m.py", 5, 17}, false},  // its end
        {"t.long", {"m.py", 4, 18}, false},  // the lambda's start
        {"t.long", {"m.py", 4, 28}, false},  // inside the lambda
        {"t.long", {"m.py", 4, 29}, true},   // after the lambda, still in the method
        {"t.long", {"m.py", 7, 1}, false},   // another function
        {"t.large", {"m.py", 3, 5}, false},  // another rule
        {"t.long", {"n.py", 3, 5}, false},   // another file
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directive.owns(c.rule, c.at), c.owned) << c.rule << " " << c.at.line << ":" << c.at.column;
    }
}

TEST(SuppressionsApply, UnusedAndUnverifiedDirectives) {
    Scan scan;
    scan.find("t.long", 3, 1);
    scan.report.rule_error("t.data", "boom");
    // Five directives: t.nope names no rule; t.long precedes def f, whose finding at 3:1 it owns;
    // t.large precedes class C, which has no finding; t.data precedes def g, but that rule failed;
    // the last has no declaration after it. Only the three with a known rule and a declaration get
    // ids.
    apply(scan.report, scan.parse_text("# varkle: ignore[t.nope] -- r\n"
                                       "# varkle: ignore[t.long] -- a\n"
                                       "def f(): pass\n"
                                       "# varkle: ignore[t.large] -- b\n"
                                       "class C: pass\n"
                                       "# varkle: ignore[t.data] -- c\n"
                                       "def g(): pass\n"
                                       "# varkle: ignore[t.long] -- z\n"));
    std::vector<std::string> states;
    for (const report::Suppression& s : scan.report.suppressions) states.push_back(s.suppression_id + " " + s.state);
    EXPECT_EQ(states, (std::vector<std::string>{"S000001 used", "S000002 unused",
                                                "S000003 unverified_due_to_incomplete_rule"}));
    // Parse errors come before the unused directives; all are located at the directive.
    std::vector<std::string> recorded;
    // Before finish the order is the rule error recorded earlier, then parse errors, then unused
    // directives, each located at the directive's line, column 3.
    for (const report::ReportError& error : scan.report.errors) {
        recorded.push_back(error.message + (error.location ? " @" + std::to_string(error.location->line) + ":" +
                                                                 std::to_string(error.location->column)
                                                           : ""));
    }
    EXPECT_EQ(recorded,
              (std::vector<std::string>{
                  "rule t.data: boom",
                  "unknown suppression rule at m.py:1: t.nope @1:3",
                  "misplaced suppression at m.py:8: no next declaration @8:3",
                  "unused suppression at m.py:4: t.large did not match a finding on the next declaration @4:3",
              }));
    EXPECT_TRUE(scan.report.has_global_error);
    // finish sorts errors by message text, which moves the misplaced directive first; the rule
    // error makes the run incomplete, so it exits with 2.
    scan.report.finish();
    std::vector<std::string> sorted;
    for (const report::ReportError& error : scan.report.errors) sorted.push_back(error.message);
    EXPECT_EQ(sorted, (std::vector<std::string>{
                          "misplaced suppression at m.py:8: no next declaration",
                          "rule t.data: boom",
                          "unknown suppression rule at m.py:1: t.nope",
                          "unused suppression at m.py:4: t.large did not match a finding on the next declaration",
                      }));
    EXPECT_EQ(scan.report.summary.verdict, "incomplete_due_to_errors");
    EXPECT_EQ(scan.report.exit(), 2);
}

TEST(SuppressionsApply, OneDirectiveOwnsEveryFindingOfItsRuleInReportMode) {
    // In Report mode findings do not block; the directive still owns each t.long finding inside
    // handler, including 4:9 before the lambda, while the one at 7:1 in other stays a review
    // signal.
    Scan scan(policy::Mode::Report);
    scan.find("t.long", 3, 5);
    scan.find("t.long", 4, 9);
    scan.find("t.long", 5, 9);
    scan.find("t.long", 7, 1);
    apply(scan.report, scan.parse_text(METHOD));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(scan.report.findings[i].status, "ignored_match");
        ASSERT_TRUE(scan.report.findings[i].suppression.has_value());
        EXPECT_EQ(scan.report.findings[i].suppression->state, "used");
    }
    EXPECT_NE(scan.report.findings[3].status, "ignored_match");
    EXPECT_EQ(scan.report.suppressions.size(), 1u);
    scan.report.finish();
    EXPECT_EQ(scan.report.summary.ignored_findings, 3u);
    EXPECT_EQ(scan.report.summary.review_signals, 1u);
}

TEST(SuppressionsApply, NothingToApplyChangesNothing) {
    Scan scan;
    scan.find("t.long", 3, 5);
    // With no directives, apply records nothing and the required finding keeps blocking.
    apply(scan.report, ParsedSuppressions{});
    EXPECT_TRUE(scan.report.suppressions.empty());
    EXPECT_TRUE(scan.report.errors.empty());
    EXPECT_FALSE(scan.report.has_global_error);
    EXPECT_TRUE(scan.report.findings[0].blocking);
}

}  // namespace
}  // namespace varkle::suppressions
