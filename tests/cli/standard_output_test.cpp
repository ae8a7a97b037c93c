// Output that cannot be written is a failure of the command: every printing command, its standard output on
// a full device, ends with status 2 and says so on standard error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli.hpp"

namespace varkle {
namespace {

// Runs varkle with standard output on /dev/full.
testing::CliRun run_on_full_device(const std::vector<std::string>& args) {
    return testing::run_varkle_in_shell("exec \"$0\" \"$@\" >/dev/full", args);
}

TEST(StandardOutput, AFullDeviceFailsEveryPrintingCommand) {
    testing::TempDir tree;
    tree.write("src/main.rs", "fn main() {}\n");
    testing::init_git_work_tree(tree.path());
    const std::string policy = testing::source_path("policies/rust-v1.json");
    const std::string lost = "varkle: cannot write to standard output: No space left on device (os error 28)\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--version"}, lost},
        {{"--help"}, lost},
        {{"rules"}, lost},  // larger than the stream's buffer: the write itself fails
        {{"rules", "--rule-pack", "python-v1"}, lost},
        {{"policy", "show", "--policy", policy}, lost},
        {{"policy", "show", "--policy", policy, "--format", "json"}, lost},
        {{"contracts", "validate", "--policy", policy}, lost},
        {{"check", "--path", tree.path(), "--policy", policy}, lost},
        {{"check", "--path", tree.path(), "--policy", policy, "--log", tree.path() + "/log.txt"}, lost},
        {{"check", "--path", tree.path(), "--policy", policy, "--format", "json"}, lost},
    };
    for (const Case& c : cases) {
        auto run = run_on_full_device(c.args);
        EXPECT_EQ(run.status, 2) << c.args.front() << " " << c.args.size();
        EXPECT_EQ(run.err, c.err) << c.args.front() << " " << c.args.size();
    }
    // The same commands succeed when their output can be written.
    EXPECT_EQ(testing::run_varkle({"--version"}).status, 0);
    EXPECT_EQ(testing::run_varkle({"check", "--path", tree.path(), "--policy", policy}).status, 0);
}

}  // namespace
}  // namespace varkle
