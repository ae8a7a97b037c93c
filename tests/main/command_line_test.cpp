// The parsed form of each command: options, selectors and values that look like options.

#include <gtest/gtest.h>

#include "main/command_line.hpp"

namespace varkle {
namespace {

// With no --rule-pack, the rules command takes the pack "rust-v1". std::get throws if the parse
// yields a different command alternative.
TEST(CommandLine, ParsedCommands) {
    auto rules = cli::command({"rules"});
    ASSERT_TRUE(rules.ok());
    EXPECT_EQ(std::get<cli::Rules>(*rules).pack, "rust-v1");
    auto named = cli::command({"rules", "--rule-pack", "nope"});
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(std::get<cli::Rules>(*named).pack, "nope");

    // A value that begins with "-" is taken as a path; group names given twice are both kept, in order.
    auto check = cli::command({"check", "--policy", "--staged", "--path", "src", "--group", "a", "--no-group", "b",
                               "--group", "a", "--only-group", "c", "--all-groups", "--no-default-groups",
                               "--format", "json", "--report", "r", "--log", "l", "--evidence", "e"});
    // On failure, the streamed error() names the option that could not be parsed.
    ASSERT_TRUE(check.ok()) << check.error();
    const auto& options = std::get<cli::Check>(*check).options;
    EXPECT_EQ(options.policy_path, "--staged");
    EXPECT_EQ(options.source, "src");
    // "--staged" was consumed as the value of --policy, so the staged flag itself is never set.
    EXPECT_FALSE(options.staged);
    EXPECT_EQ(options.selection.included_groups, (std::vector<std::string>{"a", "a"}));
    // --group, --no-group and --only-group each feed their own list and do not cancel one another.
    EXPECT_EQ(options.selection.excluded_groups, (std::vector<std::string>{"b"}));
    EXPECT_EQ(options.selection.only_groups, (std::vector<std::string>{"c"}));
    EXPECT_TRUE(options.selection.all_groups);
    EXPECT_TRUE(options.selection.no_default_groups);
    EXPECT_EQ(options.format, "json");
    EXPECT_EQ(options.report_path, "r");
    EXPECT_EQ(options.log_path, "l");
    EXPECT_EQ(options.evidence_path, "e");

    // The two words "policy show" select the Show command, and the options after them may come in
    // any order.
    auto show = cli::command({"policy", "show", "--group", "g", "--policy", "p", "--format", "table"});
    ASSERT_TRUE(show.ok());
    const auto& shown = std::get<cli::Show>(*show).options;
    EXPECT_EQ(shown.policy_path, "p");
    EXPECT_EQ(shown.format, "table");
    EXPECT_EQ(shown.selection.included_groups, (std::vector<std::string>{"g"}));

    // "contracts validate" yields a Validate holding only the policy path.
    auto validate = cli::command({"contracts", "validate", "--policy", "p"});
    ASSERT_TRUE(validate.ok());
    EXPECT_EQ(std::get<cli::Validate>(*validate).policy_path, "p");
}

}  // namespace
}  // namespace varkle
