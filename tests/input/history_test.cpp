#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "input/git.hpp"
#include "input/git_fixture.hpp"
#include "input/history.hpp"
#include "sys/descriptor.hpp"

namespace varkle {
namespace {

using namespace std::string_literals;

using input::FileMap;
using input::History;
using input::HistoryCommit;
using testing::GitRepo;

FileMap keys(const std::vector<std::string>& paths) {
    FileMap files;
    for (const auto& path : paths) files[path] = "";
    return files;
}

TEST(History, OutsideAWorkTreeIsNotAvailable) {
    GitRepo plain;  // never initialised
    History history = input::captured_history(plain.path(), keys({"a.rs"}));
    EXPECT_FALSE(history.available);
    EXPECT_TRUE(history.commits.empty());
}

TEST(History, GitIsAskedOnlyWhereAWorkTreeCanBe) {
    GitRepo repo;
    EXPECT_FALSE(input::may_hold_repository(repo.path()));
    repo.write("sub/a.rs", "x");
    EXPECT_FALSE(input::may_hold_repository(repo.path() + "/sub"));
    {
        testing::ScopedEnvironment located({{"GIT_DIR", repo.path() + "/elsewhere"}});
        EXPECT_TRUE(input::may_hold_repository(repo.path() + "/sub"));
    }
    repo.write(".git", "gitdir: /nowhere\n");  // a linked work tree's file counts like a repository
    EXPECT_TRUE(input::may_hold_repository(repo.path() + "/sub"));
    EXPECT_TRUE(input::may_hold_repository(repo.path() + "/missing"));  // unresolvable: Git decides
}

TEST(History, RepositoryWithoutCommitsIsAvailableAndEmpty) {
    GitRepo repo;
    repo.init();
    repo.write("a.rs", "fn a() {}\n");
    History history = input::captured_history(repo.path(), keys({"a.rs"}));
    EXPECT_TRUE(history.available);
    EXPECT_TRUE(history.commits.empty());
}

TEST(History, KeepsOnlyCommitsThatChangedCapturedSourcesNewestFirst) {
    GitRepo repo;
    repo.init();
    repo.write("src/b.rs", "1");
    repo.write("src/a.rs", "1");
    repo.write("Cargo.toml", "[package]\n");
    std::string first = repo.commit_all("first");
    repo.write("Cargo.toml", "[package]\nname = \"x\"\n");
    repo.commit_all("manifest only");
    repo.write("tool.py", "print(1)\n");
    repo.commit_all("other language only");
    repo.write("src/a.rs", "2");
    repo.write("tool.py", "print(2)\n");
    std::string fourth = repo.commit_all("source and other language");
    repo.git({"mv", "src/b.rs", "src/c.rs"});
    std::string fifth = repo.commit_all("rename");

    repo.write("src/a.rs", "3");  // unstaged: never part of the history
    History history = input::captured_history(repo.path(), keys({"src/a.rs", "src/c.rs"}));
    EXPECT_TRUE(history.available);
    // A rename is a deletion and an addition; the deleted name is not captured any more.
    std::vector<HistoryCommit> expected = {
        {fifth, {"src/c.rs"}},
        {fourth, {"src/a.rs"}},
        {first, {"src/a.rs"}},
    };
    ASSERT_EQ(history.commits.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(history.commits[i].id, expected[i].id) << i;
        EXPECT_EQ(history.commits[i].files, expected[i].files) << i;
    }
}

TEST(History, SubdirectoryPathsAreRelativeToTheScannedRoot) {
    GitRepo repo;
    repo.init();
    repo.write("crate/src/lib.rs", "1");
    repo.write("other/x.rs", "1");
    std::string first = repo.commit_all("both");
    repo.write("other/x.rs", "2");
    repo.commit_all("outside the subdirectory");
    History history = input::captured_history(repo.path() + "/crate", keys({"src/lib.rs"}));
    ASSERT_EQ(history.commits.size(), 1u);
    EXPECT_EQ(history.commits[0].id, first);
    EXPECT_EQ(history.commits[0].files, std::vector<std::string>{"src/lib.rs"});
}

TEST(History, NamesThatGitWouldQuoteAreKept) {
    GitRepo repo;
    repo.init();
    const std::vector<std::string> names = {"q\"uote.rs", "back\\slash.rs", "new\nline.rs", " lead.rs",
                                            "tab\t.rs", "\xC3\xA9t\xC3\xA9.rs", "\nstarts.rs"};
    for (const auto& name : names) repo.write(name, "x");
    std::string id = repo.commit_all("odd names");
    // " lead.rs" must not be confused with "lead.rs", which the commit did not change.
    FileMap files = keys(names);
    files["lead.rs"] = "";
    History history = input::captured_history(repo.path(), files);
    ASSERT_EQ(history.commits.size(), 1u);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(history.commits[0].files, sorted);
}

TEST(History, AtMostTwoHundredCommits) {
    GitRepo repo;
    repo.init();
    std::string stream;
    for (int i = 0; i < 205; ++i) {
        std::string content = std::to_string(i);
        stream += "commit refs/heads/main\ncommitter Test <test@example.com> " + std::to_string(1000 + i) +
                  " +0000\ndata 1\nx\nM 100644 inline a.rs\ndata " + std::to_string(content.size()) + "\n" +
                  content + "\n\n";
    }
    repo.fast_import(stream);
    History history = input::captured_history(repo.path(), keys({"a.rs"}));
    ASSERT_EQ(history.commits.size(), 200u);
    EXPECT_EQ(history.commits.front().id, repo.head());
}

// A shallow clone's oldest commits are cut from their parents, so that Git lists each as adding every file it holds:
// the commits the repository records as cut are left out, from its top and from a folder below it alike. A full clone
// keeps its first commit, which did add its files.
TEST(History, ShallowCloneLeavesOutTheCommitsItWasCutAt) {
    GitRepo origin;
    origin.init();
    std::vector<std::string> newest_first;
    for (int i = 0; i < 4; ++i) {
        origin.write("crate/src/lib.rs", std::to_string(i));
        origin.write("crate/src/other.rs", std::to_string(i / 2));
        newest_first.insert(newest_first.begin(), origin.commit_all("change " + std::to_string(i)));
    }
    struct Case {
        int depth;  // 0: a full clone
        std::size_t commits;
    };
    for (const Case& c : std::vector<Case>{{0, 4}, {1, 0}, {2, 1}, {3, 2}}) {
        GitRepo clone;
        std::vector<std::string> arguments = {"clone", "-q", "file://" + origin.path(), clone.path()};
        if (c.depth > 0) arguments.insert(arguments.begin() + 2, {"--depth", std::to_string(c.depth)});
        origin.git(arguments);
        for (const std::string& root : {clone.path(), clone.path() + "/crate"}) {
            const std::string prefix = root == clone.path() ? "crate/" : "";
            History history = input::captured_history(root, keys({prefix + "src/lib.rs", prefix + "src/other.rs"}));
            EXPECT_TRUE(history.available) << root;
            std::vector<std::string> ids;
            for (const HistoryCommit& commit : history.commits) ids.push_back(commit.id);
            EXPECT_EQ(ids, std::vector<std::string>(newest_first.begin(), newest_first.begin() + c.commits))
                << "depth " << c.depth << " " << root;
        }
    }
}

// A clone of `origin`, cut at `depth`.
void shallow_clone(const GitRepo& origin, const GitRepo& clone, int depth) {
    origin.git({"clone", "-q", "--depth", std::to_string(depth), "file://" + origin.path(), clone.path()});
}

// The history, asked on a thread of its own: Git that came to open a FIFO at `shallow` would wait there for ever, so
// after a minute the FIFO is opened for writing, which lets Git go on, and the test fails.
History history_without_waiting(const input::GitDirectory& directory, const FileMap& files,
                                const std::string& shallow) {
    auto asked = std::async(std::launch::async, [&] { return input::captured_history(directory, files); });
    if (asked.wait_for(std::chrono::minutes(1)) == std::future_status::timeout) {
        ADD_FAILURE() << "the history waits on " << shallow;
        const int writer = ::open(shallow.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    return asked.get();
}

// A shallow file that is there but cannot be read as a file leaves the cut commits unknown: no history, rather than
// one that holds them. A FIFO is not opened for reading at all, by the check or by the Git it starts.
TEST(History, ShallowFileThatCannotBeReadMakesTheHistoryUnavailable) {
    GitRepo origin;
    origin.init();
    origin.write("a.rs", "1");
    origin.commit_all("first");
    origin.write("a.rs", "2");
    origin.commit_all("second");
    struct Case {
        const char* entry;
        std::vector<std::string> make;  // a command run in the clone once the shallow file is moved aside
    };
    const std::vector<Case> cases = {
        {"link", {"ln", "-s", "shallow-real", ".git/shallow"}},
        {"folder", {"mkdir", ".git/shallow"}},
        {"FIFO", {"mkfifo", ".git/shallow"}},
    };
    for (const Case& c : cases) {
        GitRepo clone;
        shallow_clone(origin, clone, 1);
        ASSERT_TRUE(input::captured_history(clone.path(), keys({"a.rs"})).available);
        clone.run("mv", {".git/shallow", ".git/shallow-real"});
        clone.run(c.make.front(), std::vector<std::string>(c.make.begin() + 1, c.make.end()));
        const std::string shallow = clone.path() + "/.git/shallow";
        EXPECT_FALSE(history_without_waiting(clone.path(), keys({"a.rs"}), shallow).available) << c.entry;
        const sys::Descriptor held(::open(clone.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(held.valid());
        EXPECT_FALSE(history_without_waiting(input::GitDirectory::held(held.get()), keys({"a.rs"}), shallow).available)
            << c.entry << ", held";
    }
}

// Git takes a line of the shallow file that starts with a whole object id, in either case, and passes over what
// follows it; so does the check, in SHA-1 and SHA-256 repositories alike. A clone of depth 2 keeps its newest commit
// only, whichever way its cut is written.
TEST(History, ShallowLinesAreReadAsGitReadsThem) {
    struct Rewrite {
        const char* name;
        std::string (*line)(const std::string& id);
    };
    const std::vector<Rewrite> rewrites = {
        {"as Git writes it", [](const std::string& id) { return id + "\n"; }},
        {"trailing spaces", [](const std::string& id) { return id + "  \n"; }},
        {"carriage return", [](const std::string& id) { return id + "\r\n"; }},
        {"text after it", [](const std::string& id) { return id + " cut here\n"; }},
        {"no final line feed", [](const std::string& id) { return id; }},
        {"upper case",
         [](const std::string& id) {
             std::string upper = id;
             for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return upper + "\n";
         }},
    };
    for (const std::string format : {"sha1", "sha256"}) {
        GitRepo origin;
        origin.git({"init", "-q", "-b", "main", "--object-format=" + format});
        origin.git({"config", "user.name", "Test"});
        origin.git({"config", "user.email", "test@example.com"});
        std::string newest;
        for (int i = 0; i < 3; ++i) {
            origin.write("a.rs", std::to_string(i));
            newest = origin.commit_all("change " + std::to_string(i));
        }
        GitRepo clone;
        shallow_clone(origin, clone, 2);
        const std::string cut = testing::read_text(clone.path() + "/.git/shallow");
        ASSERT_EQ(cut.size(), (format == "sha1" ? 40u : 64u) + 1) << format;
        for (const Rewrite& rewrite : rewrites) {
            clone.write(".git/shallow", rewrite.line(cut.substr(0, cut.size() - 1)));
            History history = input::captured_history(clone.path(), keys({"a.rs"}));
            EXPECT_TRUE(history.available) << format << ", " << rewrite.name;
            std::vector<std::string> ids;
            for (const HistoryCommit& commit : history.commits) ids.push_back(commit.id);
            EXPECT_EQ(ids, std::vector<std::string>{newest}) << format << ", " << rewrite.name;
        }
    }
}

TEST(History, NonUtf8OutputMakesTheHistoryUnavailable) {
    GitRepo repo;
    repo.init();
    repo.write("bad\xFF.rs", "x");
    repo.write("a.rs", "x");
    repo.commit_all("non-UTF-8 name");
    History history = input::captured_history(repo.path(), keys({"a.rs"}));
    EXPECT_FALSE(history.available);
    EXPECT_TRUE(history.commits.empty());
}

TEST(History, WithoutGitOnThePathHistoryIsUnavailable) {
    GitRepo repo;
    repo.init();
    repo.write("a.rs", "x");
    repo.commit_all("one");
    testing::ScopedEnvironment no_git({{"PATH", repo.path() + "/no-such-directory"}});
    EXPECT_FALSE(input::captured_history(repo.path(), keys({"a.rs"})).available);
    auto run = input::git(repo.path(), {"rev-parse", "--show-toplevel"});
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error(), "cannot run Git: No such file or directory (os error 2)");
}

TEST(History, RunnerNamesTheFailedSubcommand) {
    GitRepo plain;
    auto run = input::git(plain.path(), {"rev-parse", "--show-toplevel"});
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error(), "Git rev-parse failed");
}

TEST(History, ParsesMergesAndEmptyRecords) {
    // A merge lists no names: its record is followed directly by the next one.
    std::string output = "\0m1\0\0c2\0\na.rs\0b.rs\0a.rs\0\0c3\0\nb.rs\0"s;
    History history = input::parse_history(output, keys({"a.rs"}));
    ASSERT_EQ(history.commits.size(), 1u);
    EXPECT_EQ(history.commits[0].id, "c2");
    EXPECT_EQ(history.commits[0].files, std::vector<std::string>{"a.rs"});
}

}  // namespace
}  // namespace varkle
