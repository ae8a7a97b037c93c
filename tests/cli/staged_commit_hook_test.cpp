// `varkle check --staged` as a pre-commit hook scans the index being committed: the repository's own, or the
// temporary one that a partial commit or `commit -a` hands the hook, from whatever folder the commit is made.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "input/git_fixture.hpp"
#include "support/cli.hpp"
#include "sys/process.hpp"

namespace varkle {
namespace {

using testing::GitRepo;

// The exit status and standard error of git run in `directory`.
sys::ProcessResult git_in(const std::string& directory, const std::vector<std::string>& arguments) {
    sys::ProcessRequest request;
    request.program = "git";
    request.directory = directory;
    request.arguments = arguments;
    auto result = sys::run_process(request);
    if (!result) throw std::runtime_error("cannot run git: " + result.error());
    return *result;
}

TEST(StagedCommitHook, ScansTheIndexBeingCommitted) {
    GitRepo repo;
    repo.init();
    repo.write("policy.json", testing::read_text(testing::source_path("policies/rust-v1.json")));
    repo.write("Cargo.toml", "[package]\nname = \"demo\"\n");
    repo.write("src/lib.rs", "pub fn f() {}\n");
    repo.write("deep/keep.txt", "");
    repo.commit_all("first");
    const std::string hook =
        repo.write(".git/hooks/pre-commit", "#!/bin/sh\nexec '" VARKLE_BINARY
                                            "' check --staged --policy policy.json --log .git/varkle-findings.log\n");
    ASSERT_EQ(::chmod(hook.c_str(), 0755), 0);

    // The index holds a sound file; the work tree's copy is not UTF-8.
    repo.write("src/lib.rs", "pub fn g() {}\n");
    repo.git({"add", "src/lib.rs"});
    repo.write("src/lib.rs", "\xFF");
    const std::string deep = repo.path() + "/deep";
    const std::string refused = "varkle: non-UTF-8 input: src/lib.rs\n";
    for (const std::vector<std::string>& commit : {std::vector<std::string>{"-m", "partial", "--", "../src/lib.rs"},
                                                   std::vector<std::string>{"-a", "-m", "all"}}) {
        std::vector<std::string> arguments = {"commit", "-q"};
        arguments.insert(arguments.end(), commit.begin(), commit.end());
        const sys::ProcessResult run = git_in(deep, arguments);
        EXPECT_NE(run.status, 0) << commit[0];
        EXPECT_EQ(run.err, refused) << commit[0];
    }
    const sys::ProcessResult staged = git_in(deep, {"commit", "-q", "-m", "staged"});
    EXPECT_EQ(staged.status, 0) << staged.out << staged.err;
    EXPECT_EQ(repo.git({"show", "HEAD:src/lib.rs"}), "pub fn g() {}\n");
}

}  // namespace
}  // namespace varkle
