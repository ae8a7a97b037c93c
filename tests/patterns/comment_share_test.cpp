// "rust.comment_share": comment-only body lines against code lines, per callable with a body.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "json/writer.hpp"
#include "patterns/comment_share.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

constexpr const char* RULE = "rust.comment_share";

// This rule's measurements as "symbol path:line:column observed matched|unmatched" strings, in
// recording order, so whole expected lists can be compared.
std::vector<std::string> comment_lines(const report::Report& report) { return rule_lines(report, RULE); }

// A function of `code` code lines and `comments` comment-only lines, each on its own line.
std::string function(const std::string& name, int code, int comments) {
    std::string text = "pub fn " + name + "() {\n";
    for (int i = 0; i < comments; ++i) text += "    // note\n";
    for (int i = 0; i < code; ++i) text += "    let _x = " + std::to_string(i) + ";\n";
    return text + "}\n";
}

// a has 21 code lines, at least the minimum of 20, and 9 of its 30 body lines are comments,
// exactly 30 %, so it matches. b has a higher share, 9 of 28, but only 19 code lines.
TEST(PatternCommentShare, ShareOfCommentLinesWithTheReferenceThresholds) {
    // Lines: a (1-32), b (33-62), then one line each for the trait and `empty`.
    Corpus corpus(Files{{"src/lib.rs", function("a", 21, 9) + function("b", 19, 9) +
                                           "pub trait T { fn required(&self); fn provided(&self) {} }\n"
                                           "pub fn empty() {}\n"
                                           "pub fn only_comments() {\n    // one\n    /* two */\n}\n"
                                           "pub fn documented() {\n    /// doc\n    let _y = 1;\n}\n"}});
    const report::Report report = corpus.scan();
    EXPECT_TRUE(report.errors.empty());
    EXPECT_EQ(comment_lines(report),
              (std::vector<std::string>{
                  "src/lib.rs::a src/lib.rs:1:8 {\"code_lines\":21,\"comment_lines\":9} matched",
                  "src/lib.rs::b src/lib.rs:33:8 {\"code_lines\":19,\"comment_lines\":9} unmatched",
                  "src/lib.rs::only_comments src/lib.rs:65:8 {\"code_lines\":0,\"comment_lines\":2} unmatched",
                  "src/lib.rs::documented src/lib.rs:69:8 {\"code_lines\":1,\"comment_lines\":0} unmatched",
              }));
    // The first finding of this rule is a's, the only matched measurement.
    const auto finding = std::find_if(report.findings.begin(), report.findings.end(),
                                      [](const report::Finding& f) { return f.rule_id == RULE; });
    ASSERT_NE(finding, report.findings.end());
    EXPECT_EQ(finding->symbol, "src/lib.rs::a");
    EXPECT_EQ(finding->evaluation.metric, "ordinary comment-only body-line share");
    EXPECT_EQ(finding->evaluation.match_condition, "code minimum and share >=");
    EXPECT_EQ(finding->evaluation.threshold.str(), "{\"minimum_code_lines\":20,\"minimum_share_percent\":30}");
    const auto measurement = std::find_if(report.measurements.begin(), report.measurements.end(),
                                          [](const report::Measurement& m) { return m.rule_id == RULE; });
    ASSERT_NE(measurement, report.measurements.end());
    // The denominator 30 is a's 21 code lines plus its 9 comment lines.
    EXPECT_EQ(measurement->evidence, "{\"denominator\":30,\"doc_comments\":\"excluded\"}");
}

// With the thresholds at 1 code line and 50 %, inner's own body (one comment, one code line)
// reaches exactly 50 % and its line comes second. after's one-line body counts as one code line.
TEST(PatternCommentShare, NestedFunctionsFollowTheirEnclosingFunction) {
    Corpus corpus(Files{{"src/lib.rs",
                         "pub fn outer() {\n"
                         "    // why\n"
                         "    fn inner() {\n"
                         "        // how\n"
                         "        let _z = 2;\n"
                         "    }\n"
                         "}\n"
                         "pub fn after() { let _w = 3; }\n"}});
    // Parameters are changed on the captured input before scan(), so this run uses them instead of
    // the reference values.
    auto& parameters = corpus.captured().input.policy.rules.at(RULE).parameters;
    parameters["minimum_code_lines"] = 1;
    parameters["minimum_share_percent"] = 50;
    const std::vector<std::string> lines = comment_lines(corpus.scan());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "src/lib.rs::outer::inner@3:7 src/lib.rs:3:8 {\"code_lines\":1,\"comment_lines\":1} matched");
    EXPECT_EQ(lines[2], "src/lib.rs::after src/lib.rs:8:8 {\"code_lines\":1,\"comment_lines\":0} unmatched");
}

// a would match under the reference thresholds, so the empty result shows the rule is skipped, not
// just unmatched.
TEST(PatternCommentShare, InactiveRuleRecordsNothing) {
    Corpus corpus(Files{{"src/lib.rs", function("a", 21, 9)}});
    auto& active = corpus.captured().input.policy.resolved.active_rule_ids;
    active.erase(std::remove(active.begin(), active.end(), RULE), active.end());
    EXPECT_TRUE(comment_lines(corpus.scan()).empty());
}

// The case comments compare comments × 100 with percent × (code + comments), e.g. 9 × 100 = 900
// against 30 × 29 = 870.
TEST(PatternCommentShare, ShareTestIsExactForAnyCounts) {
    struct Case {
        std::uint64_t lines, comments, minimum, percent;
        bool matched;
    };
    // With both counts at MAX, 50 % is met exactly, since 100 × MAX equals 50 × 2 × MAX; a wrapped
    // code + comments sum would break that.
    constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();
    const Case cases[] = {
        {20, 9, 20, 30, true},       // 900 >= 870
        {20, 8, 20, 30, false},      // 800 < 840
        {19, 1000, 20, 30, false},   // too few code lines, whatever the share
        {0, 5, 1, 0, false},         // comment lines only
        {MAX, MAX, 1, 50, true},     // half and half; the sum of the counts does not fit 64 bits
        {MAX, MAX, 1, 51, false},
        {MAX - 1, MAX, 1, 50, true},
        {MAX, MAX - 1, 1, 50, false},
        {1, MAX, 1, 100, false},     // a share of 100 % needs no code line, and the minimum asks for one
        {MAX, 0, MAX, 0, true},
    };
    for (const Case& c : cases) {
        // The streamed counts name the failing case.
        EXPECT_EQ(patterns::comment_share_matched(c.lines, c.comments, c.minimum, c.percent), c.matched)
            << c.lines << " " << c.comments << " " << c.minimum << " " << c.percent;
    }
}

}  // namespace
}  // namespace varkle::scan_test
