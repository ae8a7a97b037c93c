// The command line as the built program answers it: help, version and every parse failure.

#include <gtest/gtest.h>

#include "support/cli.hpp"

namespace varkle {
namespace {

using testing::run_varkle;

// The exact text printed on standard output for no arguments and for a lone `--help`.
const std::string USAGE_TEXT =
    "varkle --version\n"
    "varkle check (--path DIR | --staged) --policy FILE [--evidence FILE] [--format table|json] [--report FILE] "
    "[--log FILE] [policy group selectors]\n"
    "varkle policy show --policy FILE [--format table|json] [policy group selectors]\n"
    "varkle contracts validate --policy FILE\n"
    "varkle rules [--rule-pack rust-v1|python-v1|typescript-v1]\n"
    "\n"
    "policy group selectors: --group NAME | --only-group NAME | --all-groups | --no-default-groups | --no-group NAME\n";

TEST(CommandLine, HelpAndVersion) {
    // An empty argument list and `--help` alone must give the same usage text with status 0;
    // `--help` with anything after it is a parse failure below.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"--help"}}) {
        auto run = run_varkle(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, USAGE_TEXT);
        EXPECT_EQ(run.err, "");
    }
    auto version = run_varkle({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version line is compared exactly, newline included.
    EXPECT_EQ(version.out, "varkle 0.5.0\n");
    EXPECT_EQ(version.err, "");
}

// One failing argument vector and the message expected after the "varkle: " prefix.
struct ParseFailure {
    std::vector<std::string> args;
    std::string message;
};

// Every parse failure is printed once on standard error with status 2 and nothing on standard output.
TEST(CommandLine, ParseFailuresFromTheBinary) {
    // Cases that pin down the order of checks. `--policy` is tested before the `--staged`/`--path`
    // choice. An option with nothing after it reports a missing value even when the command would
    // reject it (`--bogus`, `--staged` on policy show). `--path=d` is not split at '='.
    // `--all-groups` and `--no-default-groups` have their own "repeated option" message.
    const std::vector<ParseFailure> cases = {
        {{"--help", "x"}, "unknown command; use --help"},
        {{"--version", "--help"}, "unknown command; use --help"},
        {{"policy"}, "unknown command; use --help"},
        {{"policy", "list"}, "unknown command; use --help"},
        {{"contracts"}, "unknown command; use --help"},
        {{"frobnicate"}, "unknown command; use --help"},
        {{"rules", "--rule-pack"}, "usage: varkle rules [--rule-pack PACK]"},
        {{"rules", "python-v1"}, "usage: varkle rules [--rule-pack PACK]"},
        {{"rules", "--rule-pack", "a", "b"}, "usage: varkle rules [--rule-pack PACK]"},
        {{"policy", "show"}, "--policy is required"},
        {{"check", "--staged", "--staged", "--policy", "p"}, "unknown, repeated or invalid option: --staged"},
        {{"check", "--policy", "p", "--policy", "q"}, "unknown, repeated or invalid option: --policy"},
        {{"check", "--policy", "p"}, "select exactly one of --staged and --path"},
        {{"check", "--policy", "p", "--staged", "--path", "d"}, "select exactly one of --staged and --path"},
        {{"check", "--staged", "--path", "d"}, "--policy is required"},
        {{"check", "--path", "d", "--policy", "p", "--format", "xml"}, "unknown, repeated or invalid option: --format"},
        {{"check", "--format", "table", "--format", "table"}, "unknown, repeated or invalid option: --format"},
        {{"policy", "show", "--policy", "p", "--format", "yaml"}, "unknown, repeated or invalid option: --format"},
        {{"check", "--format"}, "missing value for --format"},
        {{"check", "--path", "d", "--bogus"}, "missing value for --bogus"},
        {{"check", "--bogus", "v"}, "unknown, repeated or invalid option: --bogus"},
        {{"check", "--path=d", "x"}, "unknown, repeated or invalid option: --path=d"},
        {{"check", "--group"}, "missing value for --group"},
        {{"check", "--group", "-x"}, "invalid value for --group"},
        {{"check", "--only-group", ""}, "invalid value for --only-group"},
        {{"check", "--all-groups", "--all-groups"}, "repeated option: --all-groups"},
        {{"check", "--no-default-groups", "--no-default-groups"}, "repeated option: --no-default-groups"},
        {{"contracts", "validate", "--group", "g"}, "unknown, repeated or invalid option: --group"},
        {{"contracts", "validate", "--all-groups"}, "missing value for --all-groups"},
        {{"contracts", "validate", "--format", "json"}, "unknown, repeated or invalid option: --format"},
        {{"contracts", "validate", "--staged"}, "unknown, repeated or invalid option: --staged"},
        {{"contracts", "validate", "--path", "d"}, "unknown, repeated or invalid option: --path"},
        {{"contracts", "validate"}, "--policy is required"},
        {{"policy", "show", "--staged"}, "missing value for --staged"},
        {{"policy", "show", "--staged", "x"}, "unknown, repeated or invalid option: --staged"},
        {{"policy", "show", "--report", "x"}, "unknown, repeated or invalid option: --report"},
        {{"policy", "show", "--policy", "p", "--policy", "q"}, "unknown, repeated or invalid option: --policy"},
        // The first failing argument decides, before the presence of --policy is tested.
        {{"check", "--bogus", "v", "--group"}, "unknown, repeated or invalid option: --bogus"},
    };
    // Every case must fail the same way: status 2, empty standard output, one line on standard
    // error.
    for (const auto& c : cases) {
        auto run = run_varkle(c.args);
        std::string shown;
        // Each argument is shown in brackets, so an empty argument such as the one after
        // `--only-group` is visible when a check fails.
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_EQ(run.err, "varkle: " + c.message + "\n") << shown;
    }
}

}  // namespace
}  // namespace varkle
