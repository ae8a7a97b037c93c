// Finishing: rule statuses, finding order and ids, error order and de-duplication, summary, verdict and exit.

#include <gtest/gtest.h>

#include <algorithm>

#include "report/report_fixture.hpp"

namespace varkle::report_test {
namespace {

using policy::Mode;

// Returns the measurement_status finish gave the rule. value() throws if the status is unset, and
// a rule id that is not present gives an empty string.
std::string status_of(const report::Report& report, const std::string& rule_id) {
    for (const report::CoverageRow& row : report.coverage) {
        for (const report::CoverageRule& rule : row.rules) {
            if (rule.rule_id == rule_id) return rule.measurement_status.value();
        }
    }
    return "";
}

// Each case sets rule modes, unselected rules and errors, then checks the status finish assigns.
// Only the rules listed in expected are checked.
TEST(ReportFinish, MeasurementStatusOfEveryRule) {
    // modes override the default Report mode per rule, unselected rules are excluded by group,
    // global_error adds a located error, and rule_error adds an error for t.long.
    struct Case {
        std::map<std::string, Mode> modes;
        std::set<std::string> unselected;
        bool global_error;
        bool rule_error;
        std::map<std::string, std::string> expected;
    };
    // By default the implemented rules end measured_defined_scope and t.pending, which has no
    // detector, ends not_implemented. Set to Required, t.pending becomes
    // error_required_detector_missing instead.
    const Case cases[] = {
        {{}, {}, false, false,
         {{"t.long", "measured_defined_scope"}, {"t.pending", "not_implemented"}, {"t.data", "measured_defined_scope"}}},
        {{{"t.pending", Mode::Required}, {"t.data", Mode::Off}}, {"t.large"}, false, false,
         {{"t.pending", "error_required_detector_missing"}, {"t.data", "disabled"}, {"t.large", "excluded_by_group"}}},
        // A global error makes every selected, implemented rule that is not off incomplete.
        {{{"t.data", Mode::Off}}, {"t.large"}, true, false,
         {{"t.long", "incomplete_scan"}, {"t.data", "disabled"}, {"t.large", "excluded_by_group"},
          {"t.pending", "not_implemented"}}},
        // A rule error only touches its rule.
        {{}, {}, false, true, {{"t.long", "incomplete_scan"}, {"t.data", "measured_defined_scope"}}},
        // Not selected wins over every mode.
        {{{"t.pending", Mode::Required}}, {"t.pending"}, false, false, {{"t.pending", "excluded_by_group"}}},
    };
    for (const Case& c : cases) {
        policy::Registry registry = test_registry();
        policy::Policy policy = test_policy(registry, Mode::Report, c.modes, c.unselected);
        report::Report report = make_report(registry, policy);
        if (c.global_error) report.error_at("parse error", {"a.rs", 1, 1});
        // The error names t.long, so only that rule becomes incomplete.
        if (c.rule_error) report.rule_error("t.long", "failed");
        report.finish();
        for (const auto& [rule, status] : c.expected) EXPECT_EQ(status_of(report, rule), status) << rule;
    }
}

// finish sorts the findings, then numbers them F000001 onward in sorted order. measurement_index
// records each finding's recording position, so the sorted order can be read back.
TEST(ReportFinish, FindingsAreSortedThenNumbered) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report);
    report::Report report = make_report(registry, policy, {unowned({"a.rs", "b.rs"})});
    auto add = [&](std::string rule, std::string symbol, report::Location location,
                   std::vector<std::string> related = {}) {
        // Every related location points at a.rs 1:1, so findings 2 to 5 differ only in their
        // related symbol names.
        std::vector<report::Location> where(related.size(), report::Location{"a.rs", 1, 1});
        report.finding_with_relations(policy, rule, symbol, location, "m", 1, ">", 0, true,
                                      {json::Value::object(), related, where});
    };
    add("t.long", "z", {"b.rs", 1, 1});           // 0
    add("t.long", "b", {"a.rs", 2, 5});           // 1
    add("t.long", "a", {"a.rs", 2, 5}, {"y"});    // 2
    add("t.data", "a", {"a.rs", 2, 5}, {"y"});    // 3
    add("t.long", "a", {"a.rs", 2, 5}, {"x", "z"});  // 4
    add("t.long", "a", {"a.rs", 2, 5}, {"x"});    // 5
    add("t.long", "q", {"a.rs", 2, 3});           // 6
    add("t.long", "q", {"a.rs", 10, 1});          // 7
    add("t.long", "q", {"a.rs", 10, 1});          // 8, equal to 7: stays after it
    report.finish();

    std::vector<std::uint64_t> order;
    for (const report::Finding& finding : report.findings) order.push_back(finding.measurement_index);
    // 6 comes first at column 3. At a.rs 2:5, t.data sorts before t.long, symbol a before b, and
    // related lists compare element by element: {x} before {x,z} before {y}. 7 and 8 tie and keep
    // recording order, and b.rs sorts last.
    EXPECT_EQ(order, (std::vector<std::uint64_t>{6, 3, 5, 4, 2, 1, 7, 8, 0}));
    EXPECT_EQ(report.findings.front().finding_id, "F000001");
    EXPECT_EQ(report.findings.back().finding_id, "F000009");
    for (const report::Finding& finding : report.findings) {
        // After sorting, measurement_index still names the finding's own measurement.
        EXPECT_EQ(report.measurements[finding.measurement_index].symbol, finding.symbol);
    }
}

// Many findings are sorted in runs on every core and merged: equal findings, wherever their runs fall, keep the
// order they were recorded in, as one stable sort keeps them.
TEST(ReportFinish, ManyFindingsKeepTheOrderOfOneStableSort) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report);
    report::Report report = make_report(registry, policy, {unowned({"a.rs", "b.rs"})});
    // The count is more than three times 4096 and not a multiple of it.
    const std::size_t count = 3 * 4096 + 1234;
    // Paths cycle through 7 files and lines through 13, so many findings tie on every key and only
    // recording order separates them.
    for (std::size_t i = 0; i < count; ++i)
        report.finding(policy, "t.long", "s", {"f" + std::to_string(i % 7) + ".rs", i % 13 + 1, 1}, "m", 1, ">", 0,
                       true, json::Value::object());
    report.finish();

    std::vector<std::uint64_t> expected(count);
    for (std::size_t i = 0; i < count; ++i) expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(), [](std::uint64_t left, std::uint64_t right) {
        return std::make_pair(left % 7, left % 13) < std::make_pair(right % 7, right % 13);
    });
    std::vector<std::uint64_t> order;
    for (const report::Finding& finding : report.findings) order.push_back(finding.measurement_index);
    EXPECT_EQ(order, expected);
}

// finish sorts errors by message and keeps one entry per message. Of the two "duplicate" errors,
// the kept one carries the location a.rs:3:1 and was recorded first.
TEST(ReportFinish, ErrorsAreSortedAndEachMessageKeptOnce) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report);
    report::Report report = make_report(registry, policy);
    report.error("unreachable/cyclic module source omitted from traversal");
    report.error_at("duplicate", {"a.rs", 3, 1});
    // A rule error's message is prefixed with "rule " and the rule id.
    report.rule_error("t.data", "budget");
    report.error("cyclic source module graph has no root");
    report.error("duplicate");
    report.finish();

    std::vector<std::string> messages;
    for (const report::ReportError& error : report.errors) messages.push_back(error.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"cyclic source module graph has no root", "duplicate",
                                                  "rule t.data: budget",
                                                  "unreachable/cyclic module source omitted from traversal"}));
    EXPECT_EQ(report.errors[1].location, std::optional<report::Location>(report::Location{"a.rs", 3, 1}));
    // error_count counts errors after de-duplication: five recorded, four kept.
    EXPECT_EQ(report.summary.error_count, 4u);
}

// Everything is Required except t.large and t.pending, which are in Report mode. A t.long match
// blocks, a t.large match is a review signal, and a t.data match is made ignored by hand.
TEST(ReportFinish, VerdictsAndExitStatuses) {
    struct Case {
        bool blocking;
        bool review;
        bool ignored;
        bool error;
        std::string verdict;
        int exit;
    };
    const Case cases[] = {
        {false, false, false, false, "required_checks_passed", 0},
        {false, false, true, false, "passed_with_ignored_findings", 0},
        {false, true, true, false, "required_checks_passed_with_review_signals", 0},
        {true, true, true, false, "blocked_by_required_patterns", 1},
        {true, false, false, true, "incomplete_due_to_errors", 2},
    };
    for (const Case& c : cases) {
        policy::Registry registry = test_registry();
        policy::Policy policy =
            test_policy(registry, Mode::Required, {{"t.large", Mode::Report}, {"t.pending", Mode::Report}});
        report::Report report = make_report(registry, policy);
        if (c.blocking) report.maximum(policy, "t.long", "f", {"a.rs", 1, 1}, 99, "lines");
        if (c.review) report.maximum(policy, "t.large", "C", {"a.rs", 2, 1}, 99, "fields");
        if (c.ignored) {
            report.maximum(policy, "t.data", "D", {"b.rs", 1, 1}, 99, "fields");
            // Marking the finding ignored and non-blocking lets the ignored verdict be tested
            // without a suppression.
            report.findings.back().status = "ignored_match";
            report.findings.back().blocking = false;
        }
        // A rule error outranks a blocking finding: the verdict is incomplete_due_to_errors and
        // the exit status 2 rather than 1.
        if (c.error) report.rule_error("t.data", "failed");
        report.finish();
        EXPECT_EQ(report.summary.verdict, c.verdict);
        EXPECT_EQ(report.exit(), c.exit) << c.verdict;
        // The single implementation's verdict equals the report's in every case here.
        EXPECT_EQ(report.implementation_results.at(0).summary.verdict, c.verdict);
    }
}

// Every rule is Off and one error without a rule is recorded. The report verdict is incomplete,
// but no smell pattern is in error, so the implementation keeps required_checks_passed.
TEST(ReportFinish, ErrorWithoutErrorSmellKeepsImplementationVerdict) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Off);
    report::Report report = make_report(registry, policy);
    report.error("cyclic source module graph has no root");
    report.finish();
    EXPECT_EQ(report.summary.verdict, "incomplete_due_to_errors");
    EXPECT_EQ(report.summary.error_smell_patterns, 0u);
    EXPECT_EQ(report.implementation_results.at(0).summary.verdict, "required_checks_passed");
}

TEST(ReportFinish, SummaryAndImplementations) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report);
    // x/a.rs is owned by implementation x, and b.rs and c.rs are unowned. Function g's value of 1
    // stays within limits, so three measurements give two findings.
    report::Report report = make_report(registry, policy, {owned("x", {"x/a.rs"}), unowned({"b.rs", "c.rs"})});
    report.excluded_directories = {"target", ".git"};
    report.maximum(policy, "t.long", "f", {"x/a.rs", 1, 1}, 99, "lines");
    report.maximum(policy, "t.long", "g", {"b.rs", 1, 1}, 1, "lines");
    report.maximum(policy, "t.data", "D", {"c.rs", 1, 1}, 99, "fields");
    report.finish();

    const report::ReportSummary& summary = report.summary;
    // Every rule is in Report mode, so both matches are review signals and nothing blocks.
    EXPECT_EQ(summary.verdict, "required_checks_passed_with_review_signals");
    EXPECT_EQ(summary.implementations, 2u);
    EXPECT_EQ(summary.unowned_files, 2u);
    // total_smell_patterns counts every registered smell. matched_smell_ids follow smell order,
    // while matched_rule_ids are sorted by id.
    EXPECT_EQ(summary.total_smell_patterns, 4u);
    EXPECT_EQ(summary.matched_smell_ids, (std::vector<std::string>{"long-method", "data-class"}));
    EXPECT_EQ(summary.matched_smell_patterns, 2u);
    EXPECT_EQ(summary.review_smell_patterns, 2u);
    EXPECT_EQ(summary.total_measurements, 3u);
    EXPECT_EQ(summary.within_pattern_limits, 1u);
    EXPECT_EQ(summary.total_findings, 2u);
    EXPECT_EQ(summary.matched_findings, 2u);
    EXPECT_EQ(summary.review_signals, 2u);
    EXPECT_EQ(summary.matched_rule_ids, (std::vector<std::string>{"t.data", "t.long"}));
    // finish sorts excluded_directories.
    EXPECT_EQ(report.excluded_directories, (std::vector<std::string>{".git", "target"}));

    // The owned implementation x comes first with its one file. The unowned files form the last
    // result, which has no root.
    const report::ImplementationResult& x = report.implementation_results[0];
    EXPECT_EQ(x.implementation_id, "x");
    EXPECT_EQ(x.scanned_files, 1u);
    EXPECT_EQ(x.summary.matched_smell_ids, std::vector<std::string>{"long-method"});
    const report::ImplementationResult& rest = report.implementation_results[1];
    EXPECT_FALSE(rest.implementation_root.has_value());
    EXPECT_EQ(rest.summary.matched_smell_ids, std::vector<std::string>{"data-class"});
}

// When one implementation owns every file, its smell states and matched finding indices equal the
// report's, and no file counts as unowned.
TEST(ReportFinish, SoleImplementationGetsTheWholeResults) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report);
    report::Report report = make_report(registry, policy, {owned(".", {"a.rs", "b.rs"})});
    report.maximum(policy, "t.long", "f", {"a.rs", 1, 1}, 99, "lines");
    report.finish();
    ASSERT_EQ(report.implementation_results.size(), 1u);
    const auto& results = report.implementation_results[0].smell_results;
    ASSERT_EQ(results.size(), report.smell_results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].state, report.smell_results[i].state);
        EXPECT_EQ(results[i].matched_finding_indices, report.smell_results[i].matched_finding_indices);
    }
    EXPECT_EQ(report.summary.unowned_files, 0u);
}

}  // namespace
}  // namespace varkle::report_test
