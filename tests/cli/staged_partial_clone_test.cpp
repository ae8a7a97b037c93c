// `varkle check --staged` in a partial clone: a staged blob the clone never fetched fails the check at once,
// and nothing is fetched from the remote, even one that could serve it.

#include <gtest/gtest.h>

#include <string>

#include "input/git_fixture.hpp"
#include "support/cli.hpp"

namespace varkle {
namespace {

using testing::GitRepo;
using testing::TempDir;

TEST(StagedPartialClone, MissingBlobFailsWithoutAFetch) {
    GitRepo origin;
    origin.init();
    origin.git({"config", "uploadpack.allowFilter", "true"});
    origin.write("policy.json", testing::read_text(testing::source_path("policies/rust-v1.json")));
    origin.write("Cargo.toml", "[package]\nname = \"demo\"\n");
    origin.write("src/lib.rs", "pub fn f() {}\n");
    origin.commit_all("first");

    // Only the policy's blob is fetched; the index then lists every file of the commit.
    TempDir parent;
    const std::string clone = parent.path() + "/clone";
    origin.git({"clone", "-q", "--filter=blob:none", "--no-checkout", "file://" + origin.path(), clone});
    origin.git({"-C", clone, "checkout", "-q", "HEAD", "--", "policy.json"});
    origin.git({"-C", clone, "read-tree", "HEAD"});
    std::string blob = origin.git({"-C", clone, "rev-parse", "HEAD:src/lib.rs"});
    blob.pop_back();
    // Lists the objects the clone holds, fetching none.
    auto held = [&] { return origin.git({"-C", clone, "cat-file", "--batch-check", "--batch-all-objects"}); };
    ASSERT_EQ(held().find(blob), std::string::npos);

    const auto run =
        testing::run_varkle({"check", "--staged", "--policy", "policy.json"}, testing::CliOptions{clone, {}});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "varkle: Git cat-file failed\n");
    EXPECT_EQ(held().find(blob), std::string::npos);
}

}  // namespace
}  // namespace varkle
