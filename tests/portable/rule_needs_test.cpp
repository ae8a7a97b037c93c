// Which facts the enabled rules need, and their six cache bytes.

#include <gtest/gtest.h>

#include <algorithm>

#include "portable/rule_needs.hpp"
#include "portable_fixture.hpp"

namespace varkle {
namespace {

// Scans nothing. It builds the policy, replaces the active rules with "python." plus each suffix,
// sorts them and returns the six bytes that from_policy derives.
std::vector<std::uint8_t> needs_bytes(const std::vector<std::string>& enabled) {
    portable_test::Corpus corpus("python", {{"a.py", "x = 1\n"}});
    auto& policy = corpus.captured().input.policy;
    policy.resolved.active_rule_ids.clear();
    for (const auto& suffix : enabled) policy.resolved.active_rule_ids.push_back("python." + suffix);
    std::sort(policy.resolved.active_rule_ids.begin(), policy.resolved.active_rule_ids.end());
    const auto bytes = portable::RuleNeeds::from_policy(policy, "python").cache_bytes();
    return {bytes.begin(), bytes.end()};
}

TEST(PortableRuleNeeds, FlagsFollowTheEnabledRules) {
    using Bytes = std::vector<std::uint8_t>;
    // With no rule, no flag is set; in every case here each byte is 0 or 1.
    EXPECT_EQ(needs_bytes({}), (Bytes{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(needs_bytes({"duplicate_functions"}), (Bytes{1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(needs_bytes({"comment_share"}), (Bytes{1, 0, 1, 1, 0, 0}));
    // lazy_class is the only rule here that leaves the first byte clear.
    EXPECT_EQ(needs_bytes({"lazy_class"}), (Bytes{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(needs_bytes({"data_clumps", "function_crap"}), (Bytes{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(needs_bytes({"function_lines", "class_fields"}), (Bytes{1, 0, 1, 0, 0, 1}));
}

}  // namespace
}  // namespace varkle
