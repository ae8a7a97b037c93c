/*
 * Tests for input::staged, which captures what the Git index holds rather than the working copy,
 * reading its policy, sources, manifests and optional evidence from staged blobs. Each test starts
 * from the fixture's fresh repository, stages or commits what it needs, and runs staged from some
 * directory, often a subdirectory, a linked work tree or a Git directory named by the environment.
 * Each then checks the captured Input (files, history, implementations, digest) or the exact error
 * text. Several tests stage more than one fault and check that only the first, in path or check
 * order, is reported.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "input/capture_fixture.hpp"
#include "input/git_fixture.hpp"
#include "input/staged.hpp"
#include "input/working_tree.hpp"

namespace varkle {
namespace {

using testing::GitRepo;
using testing::ScopedDirectory;

// Every test starts with a new repository holding the reference policy, one Rust source and a
// Cargo manifest, all written but not yet staged, with the current directory moved into it.
class StagedCapture : public ::testing::Test {
protected:
    GitRepo repo;
    // An optional so it can be built in SetUp once the repository exists; declared after repo, so
    // it is destroyed before repo.
    std::optional<ScopedDirectory> here;

    void SetUp() override {
        // The repository must exist before files are written and before the directory change
        // below.
        repo.init();
        repo.write("policy.json", testing::rust_policy());
        repo.write("src/lib.rs", "pub fn a() {}\n");
        repo.write("Cargo.toml", "[package]\n");
        here.emplace(repo.path());
    }

    // The policy path is given relative to the repository top, and selection options stay empty
    // unless a test calls input::staged itself.
    Result<input::StagedCapture> capture(const std::string& policy = "policy.json",
                                         const std::optional<std::string>& evidence = std::nullopt) {
        return input::staged(policy, evidence, policy::SelectionOptions{});
    }

    // The input of a capture that must succeed; a failure ends the test with its message.
    input::Input captured_input() {
        auto result = capture();
        if (!result.ok()) throw std::runtime_error("capture failed: " + result.error());
        // Only the input is kept; a test using this helper ignores any evidence the capture
        // returned.
        return std::move(result->captured.input);
    }

    // Maps success to the fixed text "(captured)", so one EXPECT_EQ covers both outcomes.
    std::string message(const std::string& policy = "policy.json",
                        const std::optional<std::string>& evidence = std::nullopt) {
        auto result = capture(policy, evidence);
        return result.ok() ? "(captured)" : result.error();
    }

    void symlink(const std::string& target, const std::string& relative) {
        // The target is stored as written, so a relative target resolves from the link's own
        // directory; no parent directories are created.
        std::filesystem::create_symlink(target, repo.path() + "/" + relative);
    }
};

TEST_F(StagedCapture, CapturesTheStagedBlobs) {
    std::string first = repo.commit_all("first");
    repo.write("src/lib.rs", "pub fn staged() {}\n");
    repo.write("README.md", "docs\n");
    repo.git({"add", "src/lib.rs"});
    // Only the blob added before this edit counts, and README.md, though committed, is not a Rust
    // source.
    repo.write("src/lib.rs", "pub fn unstaged() {}\n");  // the working copy is ignored
    repo.write("src/untracked.rs", "fn u() {}\n");
    auto captured = capture();
    ASSERT_TRUE(captured.ok()) << captured.error();
    const input::Input& in = captured->captured.input;
    EXPECT_EQ(in.mode, "staged_snapshot");
    // Cargo.toml is committed yet absent here: manifests are reported through implementations, not
    // files.
    EXPECT_EQ(in.files, (input::FileMap{{"src/lib.rs", "pub fn staged() {}\n"}}));
    EXPECT_TRUE(in.history.available);
    // The staged change is not a commit, so history holds just the one commit made above.
    ASSERT_EQ(in.history.commits.size(), 1u);
    EXPECT_EQ(in.history.commits[0].id, first);
    ASSERT_EQ(in.implementations.size(), 1u);
    EXPECT_EQ(in.implementations[0].runtime_manifests, std::vector<std::string>{"Cargo.toml"});
    // No evidence path was given, so no evidence is returned.
    EXPECT_FALSE(captured->evidence);
}

TEST_F(StagedCapture, SameDigestAsTheTreeWhenClean) {
    repo.write("crates/x/Cargo.toml", "[package]\n");
    // A nested crate with CRLF text checks that both captures read the same bytes and group
    // implementations alike.
    repo.write("crates/x/src/main.rs", "fn main() {}\r\n");
    repo.commit_all("clean");
    auto staged = capture();
    auto tree = input::working_tree(".", "policy.json", policy::SelectionOptions{});
    ASSERT_TRUE(staged.ok()) << staged.error();
    ASSERT_TRUE(tree.ok()) << tree.error();
    EXPECT_EQ(staged->captured.input.digest, tree->input.digest);
    EXPECT_EQ(staged->captured.input.files, tree->input.files);

    // The edit is written but never added, so only the tree capture sees it.
    repo.write("src/lib.rs", "pub fn edited() {}\n");
    auto edited_staged = capture();
    auto edited_tree = input::working_tree(".", "policy.json", policy::SelectionOptions{});
    ASSERT_TRUE(edited_staged.ok()) << edited_staged.error();
    ASSERT_TRUE(edited_tree.ok()) << edited_tree.error();
    // The staged digest is unchanged while the tree digest moves.
    EXPECT_EQ(edited_staged->captured.input.digest, staged->captured.input.digest);
    EXPECT_NE(edited_tree->input.digest, tree->input.digest);

    // Same index, other selectors: the selection enters the digest too.
    policy::SelectionOptions selectors;
    selectors.no_default_groups = true;
    selectors.all_groups = true;
    auto selected = input::staged("policy.json", std::nullopt, selectors);
    ASSERT_TRUE(selected.ok()) << selected.error();
    EXPECT_NE(selected->captured.input.digest, staged->captured.input.digest);
}

TEST_F(StagedCapture, PolicyPathIsRepositoryRelativeFromAnySubdirectory) {
    repo.write("config/policy.json", testing::rust_policy());
    repo.write("deep/er/keep.txt", "");
    repo.commit_all("config");
    // Run from two levels down, yet the policy path below still names the file from the repository
    // top.
    ScopedDirectory deeper(repo.path() + "/deep/er");
    EXPECT_EQ(message("config/policy.json"), "(captured)");
    const std::string escaping = "staged policy must be a repository-relative path without escaping components";
    // A leading "./", an absolute path and ".." all get the same refusal.
    EXPECT_EQ(message("./config/policy.json"), escaping);
    EXPECT_EQ(message(repo.path() + "/config/policy.json"), escaping);
    EXPECT_EQ(message("../config/policy.json"), escaping);
    // The UTF-8 check on the path comes before any lookup in the index.
    EXPECT_EQ(message("config\xFF.json"), "policy path is not UTF-8");
    // Used as written, never normalised.
    EXPECT_EQ(message("config//policy.json"), "policy is not staged; refusing unstaged policy");
}

// The repository is found once, from the current directory, and every Git command reads that one: never one that
// Git started in the top of the work tree would find instead (an enclosing repository, or none at all).
TEST_F(StagedCapture, WorkTreeConfiguredInsideAnotherRepositoryOrNone) {
    // The enclosing repository gets a commit so that it is a full repository the capture could
    // wrongly fall back to.
    repo.commit_all("enclosing");
    testing::TempDir outside;
    // The first work tree lies inside the fixture's repository, the second outside any repository.
    for (const std::string& work_tree : {repo.path() + "/nested", outside.path() + "/tree"}) {
        testing::TempDir holder;
        const std::string inner = holder.path() + "/inner";
        // The inner repository's Git directory sits in a separate temporary folder and points at
        // the work tree through core.worktree.
        repo.git({"init", "-q", "-b", "main", inner});
        repo.git({"-C", inner, "config", "core.worktree", work_tree});
        std::filesystem::create_directories(work_tree + "/src");
        std::filesystem::copy_file(repo.path() + "/policy.json", work_tree + "/policy.json");
        std::ofstream(work_tree + "/src/inner.rs") << "pub fn inner() {}\n";
        repo.git({"-C", inner, "add", "-A"});
        repo.git({"-C", inner, "-c", "user.name=T", "-c", "user.email=t@example.com", "commit", "-q", "-m", "inner"});
        const std::string inner_head = repo.git({"-C", inner, "rev-parse", "HEAD"});

        // The capture runs from the Git directory, not from the work tree.
        ScopedDirectory in_repository(inner);
        const input::Input in = captured_input();
        EXPECT_EQ(in.files, (input::FileMap{{"src/inner.rs", "pub fn inner() {}\n"}})) << work_tree;
        ASSERT_EQ(in.history.commits.size(), 1u) << work_tree;
        // The text from repo.git keeps Git's trailing newline, so the captured id is compared with
        // one appended.
        EXPECT_EQ(in.history.commits[0].id + "\n", inner_head);
    }
}

// GIT_DIR and GIT_WORK_TREE relative to a subfolder name the repository from there, not from the top of its work
// tree: from there they would name none, or another one.
TEST_F(StagedCapture, RelativeGitDirAndWorkTreeFromASubfolder) {
    // A repository of its own in "sub" whose work tree is the whole folder; from the top ".git" is the other one,
    // whose index is empty.
    repo.git({"init", "-q", "sub"});
    // From the top, these options stage the two files into sub's own index.
    repo.git({"--git-dir=sub/.git", "--work-tree=.", "add", "policy.json", "src/lib.rs"});
    {
        ScopedDirectory in_sub(repo.path() + "/sub");
        // Both variables are relative to sub: ".git" is sub/.git and ".." is the top, whose own
        // ".git" has an empty index.
        testing::ScopedEnvironment located({{"GIT_DIR", std::string(".git")}, {"GIT_WORK_TREE", std::string("..")}});
        EXPECT_EQ(captured_input().files, (input::FileMap{{"src/lib.rs", "pub fn a() {}\n"}}));
    }
    // With sub gone, the second half uses the fixture's repository.
    std::filesystem::remove_all(repo.path() + "/sub");

    repo.write("deep/keep.txt", "");
    const std::string first = repo.commit_all("first");
    ScopedDirectory deeper(repo.path() + "/deep");
    // From deep, "../.git" names the top repository; the captured history must be its one commit.
    testing::ScopedEnvironment located({{"GIT_DIR", std::string("../.git")}, {"GIT_WORK_TREE", std::string("..")}});
    const input::Input in = captured_input();
    EXPECT_EQ(in.files, (input::FileMap{{"src/lib.rs", "pub fn a() {}\n"}}));
    ASSERT_EQ(in.history.commits.size(), 1u);
    EXPECT_EQ(in.history.commits[0].id, first);
}

TEST_F(StagedCapture, LinkedWorkTreeReadsItsOwnIndexAndBranch) {
    const std::string first = repo.commit_all("first");
    testing::TempDir parent;
    const std::string linked = parent.path() + "/linked";
    // The linked work tree gets its own branch, index and HEAD.
    repo.git({"worktree", "add", "-q", "-b", "feature", linked});
    std::ofstream(linked + "/src/lib.rs") << "pub fn linked() {}\n";
    repo.git({"-C", linked, "add", "src/lib.rs"});
    repo.git({"-C", linked, "commit", "-q", "-m", "linked"});
    const std::string linked_head = repo.git({"-C", linked, "rev-parse", "HEAD"});
    // After the commit the file is changed and staged again, so the linked index differs from its
    // HEAD.
    std::ofstream(linked + "/src/lib.rs") << "pub fn staged() {}\n";
    repo.git({"-C", linked, "add", "src/lib.rs"});

    {
        ScopedDirectory inside(linked + "/src");
        const input::Input in = captured_input();
        EXPECT_EQ(in.files, (input::FileMap{{"src/lib.rs", "pub fn staged() {}\n"}}));
        // The feature branch holds first plus linked, and history starts at the linked HEAD.
        ASSERT_EQ(in.history.commits.size(), 2u);
        EXPECT_EQ(in.history.commits[0].id + "\n", linked_head);
    }
    // Back in the main work tree, its index and branch are untouched by the linked one.
    const input::Input main_tree = captured_input();
    EXPECT_EQ(main_tree.files, (input::FileMap{{"src/lib.rs", "pub fn a() {}\n"}}));
    ASSERT_EQ(main_tree.history.commits.size(), 1u);
    EXPECT_EQ(main_tree.history.commits[0].id, first);
}

// Git hands a commit hook the index being committed in GIT_INDEX_FILE (a temporary one for a partial commit), the
// repository's own as a path relative to the top of the work tree.
TEST_F(StagedCapture, IndexNamedByTheEnvironment) {
    // A subdirectory is needed so the last check can run from below the top.
    repo.write("deep/keep.txt", "");
    repo.commit_all("first");
    repo.write("src/other.rs", "pub fn other() {}\n");
    const std::optional<std::string> other_index = repo.path() + "/.git/other-index";
    {
        // The other index starts as HEAD and gains src/other.rs; the default index never sees it.
        testing::ScopedEnvironment other({{"GIT_INDEX_FILE", other_index}});
        repo.git({"read-tree", "HEAD"});
        repo.git({"add", "src/other.rs"});
    }
    const input::FileMap both{{"src/lib.rs", "pub fn a() {}\n"}, {"src/other.rs", "pub fn other() {}\n"}};
    // Without GIT_INDEX_FILE the repository's own index is read, which lacks other.rs.
    EXPECT_EQ(captured_input().files, (input::FileMap{{"src/lib.rs", "pub fn a() {}\n"}}));
    {
        // A relative index path as Git hands it to a hook, resolved from the top of the work tree.
        testing::ScopedEnvironment relative({{"GIT_INDEX_FILE", std::string(".git/other-index")}});
        EXPECT_EQ(captured_input().files, both);
    }
    ScopedDirectory deeper(repo.path() + "/deep");
    // From a subdirectory an absolute path still reads the other index.
    testing::ScopedEnvironment absolute({{"GIT_INDEX_FILE", other_index}});
    EXPECT_EQ(captured_input().files, both);
}

TEST_F(StagedCapture, PolicyMessages) {
    // Sources and manifest staged, the policy not.
    repo.git({"add", "src/lib.rs", "Cargo.toml"});
    EXPECT_EQ(message(), "policy is not staged; refusing unstaged policy");

    repo.git({"add", "policy.json"});
    repo.write("policy.json", "not json at all");  // unstaged edits are ignored
    EXPECT_EQ(message(), "(captured)");

    repo.write("broken.json", "{\xFF}");
    repo.git({"add", "broken.json"});
    // A policy blob that is not UTF-8 is named by its path.
    EXPECT_EQ(message("broken.json"), "non-UTF-8 input: broken.json");

    repo.write("zero.json", testing::policy_with_maximum_files(0));
    repo.git({"add", "zero.json"});
    // The policy parses, but a zero file budget is refused.
    EXPECT_EQ(message("zero.json"), "analysis budgets must be positive");

    // The link is staged as a link entry, not as the file it points to.
    symlink("policy.json", "linked.json");
    repo.git({"add", "linked.json"});
    EXPECT_EQ(message("linked.json"), "staged policy is not a regular file");
}

TEST_F(StagedCapture, OutsideARepositoryAndWithoutGit) {
    testing::TempDir plain;
    {
        ScopedDirectory elsewhere(plain.path());
        // Outside any repository the failure comes from Git's own lookup.
        EXPECT_EQ(message(), "Git rev-parse failed");
        // The policy path is checked before Git is asked anything.
        EXPECT_EQ(message("/policy.json"),
                  "staged policy must be a repository-relative path without escaping components");
    }
    repo.commit_all("first");
    // PATH names an empty folder, so no git program can be started.
    testing::ScopedEnvironment no_git({{"PATH", plain.path()}});
    // The error carries the system's text for the failed start.
    EXPECT_EQ(message(), "cannot run Git: No such file or directory (os error 2)");
    // A tree capture simply goes without history.
    auto tree = input::working_tree(".", "policy.json", policy::SelectionOptions{});
    ASSERT_TRUE(tree.ok()) << tree.error();
    // The working-tree capture does not need Git for its files.
    EXPECT_FALSE(tree->input.history.available);
}

TEST_F(StagedCapture, RootMessages) {
    {
        // The current directory is gone: its error text alone.
        testing::TempDir doomed;
        ScopedDirectory inside(doomed.path());
        // The directory is removed while it is still current.
        std::filesystem::remove(doomed.path());
        EXPECT_EQ(message(), "No such file or directory (os error 2)");
    }
    // A repository whose top folder name is not UTF-8.
    repo.git({"init", "-q", "nested\xFF"});
    ScopedDirectory inside(repo.path() + "/nested\xFF");
    EXPECT_EQ(message(), "non-UTF-8 input: Git root");
}

TEST_F(StagedCapture, IndexMessages) {
    repo.commit_all("first");
    repo.write("notes\xFF.txt", "");
    repo.git({"add", "-A"});
    // The path is refused even though it is not a source file.
    EXPECT_EQ(message(), "index contains non-UTF-8 paths");
    // Unstaged and deleted so the later commits do not carry it.
    repo.git({"rm", "-q", "--cached", "notes\xFF.txt"});
    std::filesystem::remove(repo.path() + "/notes\xFF.txt");

    // A conflict in a file that is not even scanned refuses the capture.
    repo.write("notes.txt", "base\n");
    repo.commit_all("base");
    repo.git({"checkout", "-q", "-b", "other"});
    repo.write("notes.txt", "other\n");
    repo.commit_all("other");
    repo.git({"checkout", "-q", "main"});
    repo.write("notes.txt", "main\n");
    repo.commit_all("main");
    // The merge conflicts and leaves unmerged entries in the index.
    ASSERT_NE(repo.git_status({"merge", "-q", "other"}), 0);
    EXPECT_EQ(message(), "unmerged or malformed staged snapshot");
}

TEST_F(StagedCapture, CorpusMessages) {
    repo.commit_all("first");
    struct Case {
        std::string path;
        std::string content;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a\\b.rs", "fn x() {}", "non-portable or escaping staged source path"},
        {"src/bad.rs", "\xFF", "non-UTF-8 input: src/bad.rs"},
        {"x/pyproject.toml", "\xFF", "non-UTF-8 input: x/pyproject.toml"},
    };
    // Each case is staged and then unstaged again, so each capture meets just one fault.
    for (const auto& c : cases) {
        repo.write(c.path, c.content);
        repo.git({"add", c.path});
        EXPECT_EQ(message(), c.message) << c.path;
        repo.git({"rm", "-q", "--cached", c.path});
    }

    symlink("lib.rs", "src/link.rs");
    repo.git({"add", "src/link.rs"});
    // A staged link with a source name is refused, not followed.
    EXPECT_EQ(message(), "staged source is not a regular file: src/link.rs");
    repo.git({"rm", "-q", "--cached", "src/link.rs"});

    // A submodule entry named like a manifest.
    repo.git({"update-index", "--add", "--cacheinfo", "160000," + repo.head() + ",tools/Cargo.toml"});
    // Mode 160000 marks a submodule entry; a manifest name on it is still refused.
    EXPECT_EQ(message(), "staged runtime manifest is not a regular file: tools/Cargo.toml");
    repo.git({"rm", "-q", "--cached", "tools/Cargo.toml"});

    // Executable sources are regular files; other languages and excluded directories are never read.
    ASSERT_EQ(::chmod((repo.path() + "/src/lib.rs").c_str(), 0755), 0);
    // Neither of these could pass a UTF-8 check; capture succeeds only because they are never
    // read. The 0755 mode above stages lib.rs as executable, which is accepted.
    repo.write("tool.py", "\xFF");
    repo.write("target/gen.rs", "\xFF");
    repo.git({"add", "-f", "src/lib.rs", "tool.py", "target/gen.rs"});
    EXPECT_EQ(message(), "(captured)");
}

// The blobs are read together, yet the faults still come in path order: a blob that cannot be read, a blob that is
// not UTF-8 and an entry that fails its own checks, whichever comes first.
TEST_F(StagedCapture, FaultsComeInPathOrder) {
    repo.commit_all("first");
    // Mode 100644 with a made-up id naming no object here, so reading its blob makes cat-file
    // fail.
    const std::string absent = "100644," + std::string(40, '1') + ",";
    struct Case {
        std::vector<std::string> cacheinfo;  // mode,id,path of entries added to the index
        std::vector<std::string> written;    // non-UTF-8 files staged
        std::string message;
    };
    const std::vector<Case> cases = {
        {{absent + "src/b.rs"}, {"src/a.rs"}, "non-UTF-8 input: src/a.rs"},
        {{absent + "src/a.rs"}, {"src/b.rs"}, "Git cat-file failed"},
        {{absent + "src/a.rs", "120000," + repo.head() + ",src/b.rs"}, {}, "Git cat-file failed"},
        {{"120000," + repo.head() + ",src/a.rs", absent + "src/b.rs"},
         {},
         "staged source is not a regular file: src/a.rs"},
        {{absent + "src/b.rs"}, {"src/a\\b.rs"}, "non-portable or escaping staged source path"},
    };
    for (const auto& c : cases) {
        // Index entries are added directly, so no file needs to exist for them.
        for (const auto& info : c.cacheinfo) repo.git({"update-index", "--add", "--cacheinfo", info});
        for (const auto& path : c.written) {
            repo.write(path, "\xFF");
            repo.git({"add", path});
        }
        // For example, in the first case src/a.rs comes first and its UTF-8 fault wins over the
        // unreadable blob at src/b.rs; swapped, cat-file's failure on src/a.rs wins.
        EXPECT_EQ(message(), c.message);
        // Resets the index to the first commit; written files stay on disk but leave the index.
        repo.git({"read-tree", "HEAD"});
    }
}

TEST_F(StagedCapture, BudgetAndEmptyCorpus) {
    repo.write("limited.json", testing::policy_with_maximum_files(1));
    repo.commit_all("first");
    // One staged source against a budget of one passes; policies and manifests are not counted
    // here.
    EXPECT_EQ(message("limited.json"), "(captured)");
    repo.write("src/more.rs", "");
    repo.git({"add", "src/more.rs"});
    // Two sources now exceed the budget of one.
    EXPECT_EQ(message("limited.json"), "maximum_files budget exceeded");

    // Cargo.toml stays staged, yet with no Rust source the corpus counts as empty.
    repo.git({"rm", "-q", "--cached", "src/lib.rs", "src/more.rs"});
    EXPECT_EQ(message(), "staged corpus contains no rust files");
}

TEST_F(StagedCapture, Evidence) {
    // Evidence is returned as raw bytes, with no UTF-8 or JSON check.
    repo.write("evidence/provider.json", "\xFF{raw");
    repo.commit_all("first");
    auto captured = capture("policy.json", "evidence/provider.json");
    ASSERT_TRUE(captured.ok()) << captured.error();
    EXPECT_EQ(captured->evidence, std::optional<std::string>("\xFF{raw"));

    EXPECT_EQ(message("policy.json", "evidence/absent.json"), "provider evidence is not staged");
    // Evidence paths follow the same rule as the policy path, with the same message.
    EXPECT_EQ(message("policy.json", repo.path() + "/evidence/provider.json"),
              "staged policy must be a repository-relative path without escaping components");
    symlink("evidence/provider.json", "linked.json");
    repo.git({"add", "linked.json"});
    EXPECT_EQ(message("policy.json", "linked.json"), "staged provider evidence is not a regular file");
}

TEST_F(StagedCapture, IndexChangedDuringCapture) {
    repo.commit_all("first");
    // The reader runs during the capture, between its reads of the index, and stages a file there.
    input::PolicyReader reader = [&](const std::string& text) {
        repo.write("late.txt", "staged meanwhile\n");
        repo.git({"add", "late.txt"});
        return input::read_capture_policy(text, policy::SelectionOptions{});
    };
    auto result = input::staged("policy.json", std::nullopt, reader);
    ASSERT_FALSE(result.ok());
    // The change made mid-capture is detected, so the capture is refused.
    EXPECT_EQ(result.error(), "Git index changed during snapshot capture");
}

}  // namespace
}  // namespace varkle
