// Smell states and smell results: the fail-closed state algebra and its inputs from a finished report.

#include <gtest/gtest.h>

#include "report/report_fixture.hpp"
#include "report/smell_results.hpp"

namespace varkle::report_test {
namespace {

using policy::Mode;
using report::CoverageStatus;
using report::SmellState;

// The rows show the order in which inputs win. Not applicable beats everything, even incomplete
// with blocking findings. Then incomplete gives Error, followed by blocking, review and ignored
// counts. Next, measured gives a no-match result, with pending coverage if any rule is pending.
// After that pending beats excluded, and Disabled is left when nothing else holds.
TEST(SmellState, StateAlgebra) {
    struct Case {
        report::SmellStateInputs inputs;
        SmellState state;
        CoverageStatus coverage;
    };
    // applicable, incomplete, blocking, ignored, review, measured, pending, excluded
    const Case cases[] = {
        {{false, true, 1, 0, 0, true, false, false}, SmellState::NotApplicable, CoverageStatus::NotApplicable},
        {{true, true, 1, 1, 1, true, false, false}, SmellState::Error, CoverageStatus::Incomplete},
        {{true, false, 1, 1, 1, true, false, false}, SmellState::BlockingMatch, CoverageStatus::MeasuredDefinedScope},
        {{true, false, 0, 1, 1, true, false, false}, SmellState::ReviewMatch, CoverageStatus::MeasuredDefinedScope},
        {{true, false, 0, 1, 0, true, false, false}, SmellState::IgnoredMatch, CoverageStatus::MeasuredDefinedScope},
        {{true, false, 0, 0, 0, true, true, false}, SmellState::CheckedNoMatchInMeasuredScope,
         CoverageStatus::MeasuredWithPendingRules},
        {{true, false, 0, 0, 0, false, true, true}, SmellState::Pending, CoverageStatus::Pending},
        {{true, false, 0, 0, 0, false, false, true}, SmellState::Excluded, CoverageStatus::Excluded},
        {{true, false, 0, 0, 0, false, false, false}, SmellState::Disabled, CoverageStatus::Disabled},
    };
    for (const Case& c : cases) {
        // Comparing the as_str names makes a failure print readable state names.
        report::SmellStatus status = report::smell_state(c.inputs);
        EXPECT_EQ(report::as_str(status.state), report::as_str(c.state));
        EXPECT_EQ(report::as_str(status.coverage), report::as_str(c.coverage));
    }
    EXPECT_EQ(report::as_str(SmellState::CheckedNoMatchInMeasuredScope), "checked_no_match_in_measured_scope");
    EXPECT_EQ(report::as_str(CoverageStatus::MeasuredWithPendingRules), "measured_with_pending_rules");
    EXPECT_EQ(report::interpretation(SmellState::Error),
              "Measurement is incomplete; do not infer that this smell is absent.");
}

// Throws when the smell has no result, so a missing smell fails the test instead of matching
// nothing.
const report::SmellResult& result_for(const std::vector<report::SmellResult>& results, const std::string& smell) {
    for (const report::SmellResult& result : results) {
        if (result.smell_id == smell) return result;
    }
    throw std::runtime_error("no result for " + smell);
}

// Smell states from real rule rows: pending and measured rules, a missing required detector, groups and modes.
TEST(SmellResults, StatesFollowTheRuleRows) {
    struct Case {
        Mode mode;
        std::map<std::string, Mode> modes;
        std::set<std::string> unselected;
        std::string smell;
        SmellState state;
        CoverageStatus coverage;
    };
    // In the last row, Off turns off t.long, but t.pending is still selected and has no detector,
    // so long-method is Pending rather than Disabled.
    const Case cases[] = {
        // t.long measured, t.pending not implemented in report mode
        {Mode::Report, {}, {}, "long-method", SmellState::CheckedNoMatchInMeasuredScope,
         CoverageStatus::MeasuredWithPendingRules},
        // a required rule without its detector is an error even without findings
        {Mode::Report, {{"t.pending", Mode::Required}}, {}, "long-method", SmellState::Error,
         CoverageStatus::Incomplete},
        {Mode::Report, {}, {}, "comments", SmellState::NotApplicable, CoverageStatus::NotApplicable},
        {Mode::Report, {}, {"t.large"}, "large-class", SmellState::Excluded, CoverageStatus::Excluded},
        {Mode::Off, {}, {}, "large-class", SmellState::Disabled, CoverageStatus::Disabled},
        // one rule excluded, one off (the pending rule is excluded too, so nothing is pending)
        {Mode::Report, {{"t.long", Mode::Off}}, {"t.pending"}, "long-method", SmellState::Excluded,
         CoverageStatus::Excluded},
        {Mode::Off, {}, {}, "long-method", SmellState::Pending, CoverageStatus::Pending},
    };
    for (const Case& c : cases) {
        policy::Registry registry = test_registry();
        policy::Policy policy = test_policy(registry, c.mode, c.modes, c.unselected);
        report::Report report = make_report(registry, policy);
        // smell_results is filled in by finish, so it must be called before the results are read.
        report.finish();
        const report::SmellResult& result = result_for(report.smell_results, c.smell);
        EXPECT_EQ(report::as_str(result.state), report::as_str(c.state)) << c.smell;
        EXPECT_EQ(report::as_str(result.coverage_status), report::as_str(c.coverage)) << c.smell;
        EXPECT_EQ(result.interpretation, report::interpretation(c.state));
    }
}

TEST(SmellResults, CountsListsAndIncompleteRules) {
    policy::Registry registry = test_registry();
    // 61 and 62 are above 60, so both f rows match and block, and 3 stays within the limit. The
    // two matches are the same symbol in the same file, so they count as one affected file and one
    // affected symbol. The rule error still forces Error and leaves measured_rule_ids empty.
    policy::Policy policy = test_policy(registry, Mode::Required, {{"t.pending", Mode::Report}});
    report::Report report = make_report(registry, policy);
    report.maximum(policy, "t.long", "f", {"a.rs", 1, 1}, 61, "lines");
    report.maximum(policy, "t.long", "f", {"a.rs", 9, 1}, 62, "lines");
    report.maximum(policy, "t.long", "g", {"a.rs", 20, 1}, 3, "lines");
    report.rule_error("t.long", "broken");
    report.finish();

    const report::SmellResult& result = result_for(report.smell_results, "long-method");
    EXPECT_EQ(result.state, SmellState::Error);
    EXPECT_EQ(result.coverage_status, CoverageStatus::Incomplete);
    EXPECT_EQ(result.evaluated_measurements, 3u);
    EXPECT_EQ(result.matched_findings, 2u);
    EXPECT_EQ(result.blocking_findings, 2u);
    EXPECT_EQ(result.within_pattern_limits, 1u);
    EXPECT_EQ(result.affected_files, 1u);
    EXPECT_EQ(result.affected_symbols, 1u);
    EXPECT_EQ(result.matched_rule_ids, std::vector<std::string>{"t.long"});
    EXPECT_TRUE(result.measured_rule_ids.empty());
    EXPECT_EQ(result.rule_status.pending_rule_ids, std::vector<std::string>{"t.pending"});
    EXPECT_EQ(result.rule_status.incomplete_rule_ids, std::vector<std::string>{"t.long"});
    EXPECT_EQ(result.matched_finding_indices, (std::vector<std::uint64_t>{0, 1}));
    // Another smell measured by a rule without errors keeps its state.
    EXPECT_EQ(result_for(report.smell_results, "large-class").state, SmellState::CheckedNoMatchInMeasuredScope);
}

TEST(SmellResults, BlockingReviewAndIgnoredTogether) {
    policy::Registry registry = test_registry();
    // t.long is Required and the other rules are in Report mode, so f and g block while C and D
    // are review signals until some of them are suppressed below.
    policy::Policy policy = test_policy(registry, Mode::Report, {{"t.long", Mode::Required}});
    report::Report report = make_report(registry, policy);
    report.maximum(policy, "t.long", "f", {"a.rs", 1, 1}, 61, "lines");    // blocking
    report.maximum(policy, "t.long", "g", {"a.rs", 2, 1}, 61, "lines");    // suppressed below
    report.maximum(policy, "t.large", "C", {"a.rs", 3, 1}, 61, "fields");  // review
    report.maximum(policy, "t.large", "D", {"a.rs", 4, 1}, 61, "fields");  // suppressed below
    // Findings follow recording order, so index 1 is g and index 3 is D. g also has to stop
    // blocking, but D was never blocking. f still blocks long-method, and C keeps large-class at
    // ReviewMatch.
    report.findings[1].status = "ignored_match";
    report.findings[1].blocking = false;
    report.findings[3].status = "ignored_match";
    report.finish();
    EXPECT_EQ(result_for(report.smell_results, "long-method").state, SmellState::BlockingMatch);
    EXPECT_EQ(result_for(report.smell_results, "large-class").state, SmellState::ReviewMatch);
    const report::SmellResult& large = result_for(report.smell_results, "large-class");
    EXPECT_EQ(large.ignored_findings, 1u);
    EXPECT_EQ(large.review_signals, 1u);
}

TEST(SmellResults, ImplementationScopeCountsRelatedLocations) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report);
    std::vector<input::Implementation> implementations = {owned("x", {"x/a.rs"}), owned("y", {"y/b.rs"})};
    report::Report report = make_report(registry, policy, implementations);
    // The finding sits at x/a.rs. Helper is related at y/b.rs and Other at x/a.rs, so each
    // implementation sees the finding through a different set of locations.
    report::FindingRelations relations{json::Value::object(), {"Helper", "Other"}, {{"y/b.rs", 5, 1}, {"x/a.rs", 9, 1}}};
    report.finding_with_relations(policy, "t.data", "Main", {"x/a.rs", 1, 1}, "m", 2, ">", 1, true, relations);
    report.finish();

    ASSERT_EQ(report.implementation_results.size(), 2u);
    // y has no primary location but one related location, so it counts the finding once with one
    // file and one symbol (Helper). x counts Main and Other in one file, and the whole report
    // counts two files and three symbols.
    const report::SmellResult& in_y = result_for(report.implementation_results[1].smell_results, "data-class");
    EXPECT_EQ(in_y.matched_findings, 1u);
    EXPECT_EQ(in_y.evaluated_measurements, 1u);
    EXPECT_EQ(in_y.affected_files, 1u);    // only y/b.rs
    EXPECT_EQ(in_y.affected_symbols, 1u);  // only Helper
    EXPECT_EQ(in_y.matched_finding_indices, std::vector<std::uint64_t>{0});
    const report::SmellResult& in_x = result_for(report.implementation_results[0].smell_results, "data-class");
    EXPECT_EQ(in_x.affected_files, 1u);
    EXPECT_EQ(in_x.affected_symbols, 2u);  // Main and Other
    const report::SmellResult& whole = result_for(report.smell_results, "data-class");
    EXPECT_EQ(whole.affected_files, 2u);
    EXPECT_EQ(whole.affected_symbols, 3u);
}

TEST(SmellResults, ScopeTests) {
    std::vector<std::string> files = {"a.rs", "c/d.rs"};
    // Paths must match exactly, so "c" is not inside "c/d.rs". std::nullopt means no file list,
    // and any path passes.
    EXPECT_TRUE(report::path_in_source_files("c/d.rs", files));
    EXPECT_FALSE(report::path_in_source_files("c", files));
    EXPECT_TRUE(report::path_in_source_files("anything", std::nullopt));
    report::Measurement measurement;
    measurement.location = {"z.rs", 1, 1};
    // The primary location is outside the list, but once the related location a.rs is attached,
    // the measurement counts as in scope. It holds relations by pointer, so relations must outlive
    // it.
    EXPECT_FALSE(report::measurement_in_source_files(measurement, files));
    const report::MeasurementRelations relations{{"a"}, {{"a.rs", 1, 1}}};
    measurement.relations = &relations;
    EXPECT_TRUE(report::measurement_in_source_files(measurement, files));
}

}  // namespace
}  // namespace varkle::report_test
