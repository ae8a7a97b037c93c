/*
 * Checks the git-history collectors over a fixed input of captured files and commits.
 * responsibility maps a path to its top directory, or, for a top-level file, to its name without
 * the last extension. divergent_change reports, for each touched file, the responsibilities of the
 * files changed alongside it. shotgun_surgery reports, for each commit, the responsibilities its
 * changed files span. Both return observations that lines turns into comparable strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/history/history.hpp"
#include "support/observation_lines.hpp"

namespace varkle::collectors::history {
namespace {

// A directory always wins, so crates/core/src/lib.rs gives crates. Otherwise only the final
// extension is dropped, so types.d.ts gives types.d, and a name whose only dot leads, like
// .profile, stays whole.
TEST(Responsibility, TopDirectoryOrStem) {
    const std::pair<const char*, const char*> cases[] = {
        {"src/app/models.py", "src"}, {"src/lib.rs", "src"},    {"crates/core/src/lib.rs", "crates"},
        {"main.rs", "main"},          {"setup.py", "setup"},    {"types.d.ts", "types.d"},
        {".hidden.py", ".hidden"},    {".profile", ".profile"}, {"Makefile", "Makefile"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(responsibility(path), expected) << path;
}

std::vector<std::string> lines(const std::vector<evidence::Observation>& observations) {
    return testing::observation_lines(observations);
}

// Every test starts from the same seven files and the four commits c4 to c1; untouched.py appears
// in no commit.
class HistoryCollectors : public ::testing::Test {
protected:
    input::Input input;

    void SetUp() override {
        input.files = {{"a.py", "x = 1\n"},     {"main.py", "\n"}, {"src/a.py", "é\n"}, {"src/b.py", ""},
                       {"tests/test_a.py", ""}, {"lib/c.py", ""},  {"untouched.py", ""}};
        input.history.available = true;
        // Newest first; a commit lists only captured files.
        input.history.commits = {
            {"c4", {"lib/c.py", "src/a.py", "src/b.py"}},
            {"c3", {"src/a.py"}},
            {"c2", {"src/a.py", "tests/test_a.py"}},
            {"c1", {"a.py", "main.py", "src/a.py", "src/b.py"}},
        };
    }
};

// Files come in path order, and untouched.py yields nothing. Responsibilities are those of the
// other files in the file's commits, sorted and deduplicated. For example, a.py in c1 sees
// main.py, src/a.py and src/b.py, giving main and src but not its own a, while lib/c.py sees only
// src from c4.
TEST_F(HistoryCollectors, DivergentChangePerTouchedFileInPathOrder) {
    EXPECT_EQ(lines(divergent_change(input)),
              (std::vector<std::string>{
                  R"(a.py::git-change-profile a.py:1:1 changes=1 responsibilities=2 )"
                  R"({"collector":"git_cochange_responsibilities_v1","commit_ids":["c1"],"history_limit":200,)"
                  R"("responsibilities":["main","src"]})",
                  R"(lib/c.py::git-change-profile lib/c.py:1:1 changes=1 responsibilities=1 )"
                  R"({"collector":"git_cochange_responsibilities_v1","commit_ids":["c4"],"history_limit":200,)"
                  R"("responsibilities":["src"]})",
                  R"(main.py::git-change-profile main.py:1:1 changes=1 responsibilities=2 )"
                  R"({"collector":"git_cochange_responsibilities_v1","commit_ids":["c1"],"history_limit":200,)"
                  R"("responsibilities":["a","src"]})",
                  // Changed with its own area, with tests, alone and with all: commit ids newest first.
                  R"(src/a.py::git-change-profile src/a.py:1:1 changes=4 responsibilities=5 )"
                  R"({"collector":"git_cochange_responsibilities_v1","commit_ids":["c4","c3","c2","c1"],)"
                  R"("history_limit":200,"responsibilities":["a","lib","main","src","tests"]})",
                  R"(src/b.py::git-change-profile src/b.py:1:1 changes=2 responsibilities=4 )"
                  R"({"collector":"git_cochange_responsibilities_v1","commit_ids":["c4","c1"],"history_limit":200,)"
                  R"("responsibilities":["a","lib","main","src"]})",
                  R"(tests/test_a.py::git-change-profile tests/test_a.py:1:1 changes=1 responsibilities=1 )"
                  R"({"collector":"git_cochange_responsibilities_v1","commit_ids":["c2"],"history_limit":200,)"
                  R"("responsibilities":["src"]})",
              }));
}

// There is one observation per commit, newest first, anchored at its first changed file by path.
// owners counts the distinct responsibilities of all its files, including the anchor's own, so c3
// with only src/a.py still reports owners=1.
TEST_F(HistoryCollectors, ShotgunSurgeryPerCommitNewestFirst) {
    EXPECT_EQ(lines(shotgun_surgery(input)),
              (std::vector<std::string>{
                  R"(git:c4 lib/c.py:1:1 owners=2 {"changed_files":["lib/c.py","src/a.py","src/b.py"],)"
                  R"("collector":"git_commit_owner_fanout_v1","commit_id":"c4","history_limit":200,)"
                  R"("owners":["lib","src"]})",
                  R"(git:c3 src/a.py:1:1 owners=1 {"changed_files":["src/a.py"],)"
                  R"("collector":"git_commit_owner_fanout_v1","commit_id":"c3","history_limit":200,"owners":["src"]})",
                  R"(git:c2 src/a.py:1:1 owners=2 {"changed_files":["src/a.py","tests/test_a.py"],)"
                  R"("collector":"git_commit_owner_fanout_v1","commit_id":"c2","history_limit":200,)"
                  R"("owners":["src","tests"]})",
                  R"(git:c1 a.py:1:1 owners=3 {"changed_files":["a.py","main.py","src/a.py","src/b.py"],)"
                  R"("collector":"git_commit_owner_fanout_v1","commit_id":"c1","history_limit":200,)"
                  R"("owners":["a","main","src"]})",
              }));
}

// Unavailable history yields nothing even while the commits are still present. Available history
// with no commits yields nothing as well.
TEST_F(HistoryCollectors, NothingWithoutHistoryOrCommits) {
    input.history.available = false;
    EXPECT_TRUE(divergent_change(input).empty());
    EXPECT_TRUE(shotgun_surgery(input).empty());
    input.history.available = true;
    input.history.commits.clear();
    EXPECT_TRUE(divergent_change(input).empty());
    EXPECT_TRUE(shotgun_surgery(input).empty());
}

// Capture never produces these, but a commit without files or with an uncaptured anchor is skipped.
TEST_F(HistoryCollectors, CommitWithoutACapturedAnchorGivesNothing) {
    input.history.commits = {{"e", {}}, {"g", {"gone.py"}}};
    EXPECT_TRUE(shotgun_surgery(input).empty());
    EXPECT_TRUE(divergent_change(input).empty());
}

}  // namespace
}  // namespace varkle::collectors::history
