#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "input/capture_fixture.hpp"
#include "input/git_fixture.hpp"
#include "input/snapshot_digest.hpp"
#include "input/working_tree.hpp"
#include "policy/selection_json.hpp"

namespace varkle {
namespace {

using testing::TempDir;

class WorkingTreeCapture : public ::testing::Test {
protected:
    TempDir tree;
    TempDir outside;  // holds the policy, so the policy is never part of the tree
    std::string policy_path = outside.write("policy.json", testing::rust_policy());

    void set_policy(const std::string& text) { outside.write("policy.json", text); }

    Result<input::CapturedInput> capture(const std::string& root) {
        return input::working_tree(root, policy_path, policy::SelectionOptions{});
    }
    Result<input::CapturedInput> capture() { return capture(tree.path()); }

    std::string message() {
        auto result = capture();
        return result.ok() ? "(captured)" : result.error();
    }

    void symlink(const std::string& target, const std::string& relative) {
        std::filesystem::create_directories(std::filesystem::path(tree.path() + "/" + relative).parent_path());
        std::filesystem::create_symlink(target, tree.path() + "/" + relative);
    }
};

TEST_F(WorkingTreeCapture, CapturesSourcesManifestsAndImplementations) {
    tree.write("Cargo.toml", "[package]\n");
    tree.write("src/lib.rs", "\xEF\xBB\xBFpub fn a() {}\r\n");
    tree.write(".config/x.rs", "");
    tree.write("crates/b/Cargo.toml", "[package]\n");
    tree.write("crates/b/src/lib.rs", "fn b() {}\n");
    tree.write("target/debug/gen.rs", "\xFF");  // excluded: never read
    tree.write(".git/hooks/x.rs", "\xFF");
    tree.write("src/target", "\xFF");  // an excluded name skips a plain file too
    tree.write("tool.py", "\xFF");     // another language: never read
    tree.write("README.md", "\xFF");
    auto captured = capture();
    ASSERT_TRUE(captured.ok()) << captured.error();
    const input::Input& in = captured->input;
    input::FileMap expected_files = {{".config/x.rs", ""},
                                     {"crates/b/src/lib.rs", "fn b() {}\n"},
                                     {"src/lib.rs", "\xEF\xBB\xBFpub fn a() {}\r\n"}};
    EXPECT_EQ(in.files, expected_files);
    EXPECT_EQ(in.mode, "working_tree");
    EXPECT_EQ(captured->registry.language, policy::Language::Rust);
    EXPECT_EQ(in.policy.limits.maximum_files, 20000u);
    EXPECT_FALSE(in.history.available);
    input::FileMap manifests = {{"Cargo.toml", "[package]\n"}, {"crates/b/Cargo.toml", "[package]\n"}};
    EXPECT_EQ(in.digest, input::snapshot_digest(expected_files, manifests, input::History{}, testing::rust_policy(),
                                                policy::selection_json(in.policy.resolved)));
    ASSERT_EQ(in.implementations.size(), 2u);
    EXPECT_EQ(in.implementations[0].id, ".");
    EXPECT_EQ(in.implementations[0].source_files, (std::vector<std::string>{".config/x.rs", "src/lib.rs"}));
    EXPECT_EQ(in.implementations[1].id, "crates/b");
    EXPECT_EQ(in.implementations[1].runtime_manifests, std::vector<std::string>{"crates/b/Cargo.toml"});
}

TEST_F(WorkingTreeCapture, RootIsResolvedFirst) {
    tree.write("sub/a.rs", "fn a() {}\n");
    auto direct = capture(tree.path() + "/sub");
    ASSERT_TRUE(direct.ok()) << direct.error();
    auto dotted = capture(tree.path() + "/sub/../sub/.");
    ASSERT_TRUE(dotted.ok()) << dotted.error();
    std::filesystem::create_directory_symlink(tree.path() + "/sub", outside.path() + "/link");
    auto linked = capture(outside.path() + "/link");
    ASSERT_TRUE(linked.ok()) << linked.error();
    EXPECT_EQ(linked->input.files, direct->input.files);
    EXPECT_EQ(linked->input.digest, direct->input.digest);
    EXPECT_EQ(dotted->input.digest, direct->input.digest);
    EXPECT_EQ(direct->input.files.begin()->first, "a.rs");
}

// The root is opened as soon as it is resolved: a folder above it swapped for a link afterwards (here while the policy
// is read) leads neither the walk nor Git elsewhere.
TEST_F(WorkingTreeCapture, RootIsHeldFromItsResolution) {
    testing::GitRepo place;  // Git without the user's configuration; the repository is the root below it
    place.write("above/root/a.rs", "fn a() {}\n");
    place.write("decoy/root/z.rs", "fn decoy() {}\n");
    const std::string root = place.path() + "/above/root";
    place.git({"-C", root, "init", "-q", "-b", "main"});
    place.git({"-C", root, "add", "-A"});
    place.git({"-C", root, "-c", "user.name=T", "-c", "user.email=t@example.com", "commit", "-q", "-m", "one"});
    const input::PolicyReader swap_then_read = [&place](const std::string& text) {
        std::filesystem::rename(place.path() + "/above", place.path() + "/moved");
        std::filesystem::create_directory_symlink(place.path() + "/decoy", place.path() + "/above");
        return input::read_capture_policy(text, policy::SelectionOptions{});
    };
    auto captured = input::working_tree(root, policy_path, swap_then_read);
    ASSERT_TRUE(captured.ok()) << captured.error();
    EXPECT_EQ(captured->input.files, (input::FileMap{{"a.rs", "fn a() {}\n"}}));
    ASSERT_TRUE(captured->input.history.available);
    ASSERT_EQ(captured->input.history.commits.size(), 1u);
    EXPECT_EQ(captured->input.history.commits[0].files, std::vector<std::string>{"a.rs"});
}

TEST_F(WorkingTreeCapture, RootAndPolicyMessages) {
    tree.write("a.rs", "fn a() {}\n");
    EXPECT_EQ(capture(tree.path() + "/missing").error(), "cannot open source root: No such file or directory (os error 2)");
    EXPECT_EQ(capture(tree.path() + "/a.rs").error(), "--path must be a source directory");
    EXPECT_EQ(capture(tree.path() + "/a.rs/x").error(), "cannot open source root: Not a directory (os error 20)");

    set_policy("{\"rule_pack\": \"rust-v1\", \xFF}");
    EXPECT_EQ(message(), "non-UTF-8 input: policy");
    // A bad root wins over a bad policy.
    EXPECT_EQ(capture(tree.path() + "/a.rs").error(), "--path must be a source directory");

    set_policy(testing::rust_policy("[\".git\", \"target\"]", "[\"target\"]"));
    EXPECT_EQ(message(), "exclude_directories must be unique directory names and include .git");
    EXPECT_EQ(capture(tree.path() + "/missing").error(), "cannot open source root: No such file or directory (os error 2)");

    policy_path = outside.path() + "/absent.json";
    EXPECT_EQ(message(), "cannot read policy: No such file or directory (os error 2)");
    policy_path = outside.path();
    EXPECT_EQ(message(), "cannot read policy: Is a directory (os error 21)");
}

TEST_F(WorkingTreeCapture, PolicyErrorsWinOverTreeErrors) {
    tree.write("a.rs", "\xFF");
    set_policy(testing::policy_with_maximum_files(0));
    EXPECT_EQ(message(), "analysis budgets must be positive");
}

TEST_F(WorkingTreeCapture, SymbolicLinks) {
    tree.write("real/lib.rs", "fn a() {}\n");
    symlink("../outside.rs", "src/lib.rs");
    EXPECT_EQ(message(), "symlink in source corpus: src/lib.rs");
    std::filesystem::remove(tree.path() + "/src/lib.rs");

    symlink("real/lib.rs", "Cargo.toml");
    EXPECT_EQ(message(), "symlink runtime manifest: Cargo.toml");
    std::filesystem::remove(tree.path() + "/Cargo.toml");

    // Links to directories and links with other names are skipped; nothing behind them is read.
    symlink("real", "linked_dir");
    symlink("/nonexistent", "README.md");
    symlink("real/lib.rs", "notes.txt");
    auto captured = capture();
    ASSERT_TRUE(captured.ok()) << captured.error();
    EXPECT_EQ(captured->input.files.size(), 1u);
    EXPECT_EQ(captured->input.files.count("real/lib.rs"), 1u);
}

TEST_F(WorkingTreeCapture, FileMessages) {
    struct Case {
        std::string path;
        std::string content;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"bad\xFF.rs", "", "source path is not UTF-8"},
        {"dir\xFF/x.rs", "", "source path is not UTF-8"},
        {"a\\b.rs", "", "backslash source paths are not supported in the portable corpus"},
        {"src/bad.rs", "fn \xC0\xAF() {}", "non-UTF-8 input: src/bad.rs"},
        {"crates/x/Cargo.toml", "name = \"\xFF\"", "non-UTF-8 input: crates/x/Cargo.toml"},
        {"pkg/package.json", "\xFE", "non-UTF-8 input: pkg/package.json"},
    };
    for (const auto& c : cases) {
        TempDir fresh;
        fresh.write("ok.rs", "fn ok() {}\n");
        fresh.write(c.path, c.content);
        auto result = capture(fresh.path());
        ASSERT_FALSE(result.ok()) << c.path;
        EXPECT_EQ(result.error(), c.message);
    }
}

TEST_F(WorkingTreeCapture, SpecialFilesAreRefusedWithoutBlocking) {
    tree.write("a.rs", "fn a() {}\n");
    ASSERT_EQ(::mkfifo((tree.path() + "/src.rs").c_str(), 0644), 0);
    EXPECT_EQ(message(), "cannot read src.rs: not a regular file");
    ASSERT_EQ(::unlink((tree.path() + "/src.rs").c_str()), 0);

    ASSERT_EQ(::mkfifo((tree.path() + "/pyproject.toml").c_str(), 0644), 0);
    EXPECT_EQ(message(), "cannot read pyproject.toml: not a regular file");
    ASSERT_EQ(::unlink((tree.path() + "/pyproject.toml").c_str()), 0);

    // A FIFO with an unrelated name is never opened.
    ASSERT_EQ(::mkfifo((tree.path() + "/pipe").c_str(), 0644), 0);
    EXPECT_EQ(message(), "(captured)");
}

TEST_F(WorkingTreeCapture, FilesDeeperThanAnyPathAreRead) {
    tree.write("a.rs", "fn a() {}\n");
    // Deeper than any path the system accepts: the walk and the read go through descriptors, not whole paths.
    testing::DeepDirectories deep(tree.path(), 24);
    deep.write_at_bottom("deep.rs", "fn deep() {}\n");
    auto captured = capture();
    ASSERT_TRUE(captured.ok()) << captured.error();
    std::string deep_path;
    for (int level = 0; level < 24; ++level) deep_path += std::string(testing::DeepDirectories::NAME) + "/";
    EXPECT_EQ(captured->input.files,
              (input::FileMap{{"a.rs", "fn a() {}\n"}, {deep_path + "deep.rs", "fn deep() {}\n"}}));
}

// A file or folder swapped for a link between the walk and the read: the read goes through no link and refuses it
// as the walk refuses a link, so nothing outside the tree is read. The root itself is held open from the walk on.
TEST_F(WorkingTreeCapture, LinkSwappedInAfterTheWalkIsNotRead) {
    outside.write("secret/zz.rs", "fn secret() {}\n");
    outside.write("secret/Cargo.toml", "[package]\n");
    auto policy = input::read_capture_policy(testing::rust_policy(), policy::SelectionOptions{});
    ASSERT_TRUE(policy.ok()) << policy.error();
    const input::FileMap own_files = {
        {"a.rs", "fn a() {}\n"}, {"sub/zz.rs", "fn sub() {}\n"}, {"zz.rs", "fn zz() {}\n"}};
    struct Case {
        std::string swapped;  // the path in the tree replaced by a link
        std::string target;   // what the link points to, below `outside`
        std::string message;  // empty: the tree's own files are read
    };
    const std::vector<Case> cases = {
        {"zz.rs", "secret/zz.rs", "symlink in source corpus: zz.rs"},
        {"Cargo.toml", "secret/Cargo.toml", "symlink runtime manifest: Cargo.toml"},
        {"sub", "secret", "symlink in source corpus: sub/zz.rs"},
        {"", "secret", ""},
    };
    for (const auto& c : cases) {
        TempDir fresh;
        for (const auto& [path, bytes] : own_files) fresh.write("root/" + path, bytes);
        fresh.write("root/Cargo.toml", "[package]\n");
        const std::string root = fresh.path() + "/root";
        auto opened = input::open_root(root);
        ASSERT_TRUE(opened.ok()) << opened.error();
        input::WalkedTree walked = input::find_files(opened->get(), *policy);
        ASSERT_TRUE(walked.ended.ok()) << walked.ended.error();
        ASSERT_EQ(walked.found.size(), 4u);
        const std::string swapped = c.swapped.empty() ? root : root + "/" + c.swapped;
        std::filesystem::rename(swapped, fresh.path() + "/moved");
        std::filesystem::create_symlink(outside.path() + "/" + c.target, swapped);
        input::FileMap files;
        input::FileMap manifests;
        auto read = input::read_found_files(opened->get(), walked, *policy, files, manifests);
        EXPECT_EQ(read.ok() ? "" : read.error(), c.message) << c.swapped;
        if (c.message.empty()) {
            EXPECT_EQ(files, own_files);
        }
    }
}

TEST_F(WorkingTreeCapture, UnreadableEntries) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    tree.write("a.rs", "fn a() {}\n");
    tree.write("locked/x.rs", "");
    std::filesystem::permissions(tree.path() + "/locked", std::filesystem::perms::none);
    EXPECT_EQ(message(), "cannot enumerate source directory: Permission denied (os error 13)");
    std::filesystem::permissions(tree.path() + "/locked", std::filesystem::perms::owner_all);
    std::filesystem::permissions(tree.path() + "/locked/x.rs", std::filesystem::perms::none);
    EXPECT_EQ(message(), "cannot read locked/x.rs: Permission denied (os error 13)");
}

TEST_F(WorkingTreeCapture, MaximumFilesBudget) {
    set_policy(testing::policy_with_maximum_files(2));
    tree.write("a.rs", "");
    tree.write("b.rs", "");
    tree.write("Cargo.toml", "");
    tree.write("x/Cargo.toml", "");
    tree.write("y/pyproject.toml", "");
    EXPECT_EQ(message(), "(captured)");
    tree.write("c.rs", "");
    EXPECT_EQ(message(), "maximum_files budget exceeded");
}

TEST_F(WorkingTreeCapture, EmptyCorpus) {
    tree.write("target/a.rs", "fn a() {}\n");
    tree.write("x/target/b.rs", "fn b() {}\n");
    tree.write("Cargo.toml", "[package]\n");
    tree.write("main.py", "print(1)\n");
    EXPECT_EQ(message(), "source corpus contains no rust files");
}

TEST_F(WorkingTreeCapture, WalkOrderDecidesTheFirstFault) {
    struct Case {
        std::vector<std::string> faulty;  // each a non-UTF-8 source file
        std::string message;
    };
    const std::vector<Case> cases = {
        // Names compare by bytes: upper case before lower case.
        {{"b.rs", "B.rs"}, "non-UTF-8 input: B.rs"},
        // A directory is walked completely when its name comes up: "a" sorts before "a-b.rs" and "a.rs",
        // although the path "a-b.rs" sorts before "a/z.rs".
        {{"a-b.rs", "a/z.rs", "a.rs"}, "non-UTF-8 input: a/z.rs"},
        // A name that is a prefix of another comes first.
        {{"ab/x.rs", "a/y.rs"}, "non-UTF-8 input: a/y.rs"},
    };
    for (const auto& c : cases) {
        TempDir fresh;
        for (const auto& path : c.faulty) fresh.write(path, "\xFF");
        auto result = capture(fresh.path());
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.message);
    }
    // Files are read after the walk, yet a fault found reading one still comes before a fault of a later entry,
    // and after a fault of an earlier one.
    for (const auto& [link, message] : std::vector<std::pair<std::string, std::string>>{
             {"b.rs", "non-UTF-8 input: a.rs"}, {"0.rs", "symlink in source corpus: 0.rs"}}) {
        TempDir fresh;
        fresh.write("a.rs", "\xFF");
        ASSERT_EQ(::symlink("a.rs", (fresh.path() + "/" + link).c_str()), 0);
        EXPECT_EQ(capture(fresh.path()).error(), message);
    }
    // A budget overrun and a later fault: the walk meets the budget first.
    set_policy(testing::policy_with_maximum_files(1));
    TempDir fresh;
    fresh.write("a.rs", "");
    fresh.write("b.rs", "");
    fresh.write("c.rs", "\xFF");
    EXPECT_EQ(capture(fresh.path()).error(), "maximum_files budget exceeded");
}

}  // namespace
}  // namespace varkle
