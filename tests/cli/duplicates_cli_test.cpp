// The duplicate pass through the built program: the normalised token count of the metrics snapshot.

#include <gtest/gtest.h>

#include "support/cli.hpp"
#include "support/shapes_crate.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

using testing::json_member;
using testing::TempDir;

// Writes the shapes crate under tree/ and the policy beside it, directs the metrics snapshot
// through VARKLE_METRICS_FILE, and returns the snapshot text.
std::string metrics_after_check(const std::string& policy_text) {
    TempDir dir;
    testing::write_shapes_crate(dir, "tree/");
    const std::string policy = dir.write("policy.json", policy_text);
    const std::string metrics = dir.path() + "/metrics.json";
    auto run = testing::run_varkle({"check", "--path", dir.path() + "/tree", "--policy", policy, "--format", "json"},
                                   testing::CliOptions{std::nullopt, {{"VARKLE_METRICS_FILE", metrics}}});
    EXPECT_EQ(run.status, 0) << run.err;
    return testing::read_text(metrics);
}

// Matches the exact text the shipped policy uses for an enabled rule. ASSERT_NE in this void
// helper returns only from the helper, so the calling test goes on after recording the failure.
void turn_off(std::string& policy, const std::string& rule) {
    const std::string on = "\"" + rule + "\": {\"version\": 1, \"mode\": \"report\"";
    auto at = policy.find(on);
    ASSERT_NE(at, std::string::npos) << rule;
    policy.replace(at, on.size(), "\"" + rule + "\": {\"version\": 1, \"mode\": \"off\"");
}

// Tokens are counted while either duplicate rule runs: 31 with both on, still 31 with only
// alternative_interfaces on, 0 once both are off.
TEST(PatternDuplicatesCli, NormalizedTokensCountEveryBodyOnlyWhenARuleRuns) {
    std::string policy = testing::read_text(testing::source_path("policies/rust-v1.json"));
    std::string metrics = metrics_after_check(policy);
    EXPECT_EQ(json_member(metrics, "normalized_tokens"), "31") << metrics;

    turn_off(policy, "rust.duplicate_functions");
    metrics = metrics_after_check(policy);
    EXPECT_EQ(json_member(metrics, "normalized_tokens"), "31") << metrics;

    turn_off(policy, "rust.alternative_interfaces");
    metrics = metrics_after_check(policy);
    EXPECT_EQ(json_member(metrics, "normalized_tokens"), "0") << metrics;
}

}  // namespace
}  // namespace varkle
