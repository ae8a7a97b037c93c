// `varkle check` with the built-in history collectors: change coupling measured from a temporary Git
// repository, the rule errors without history, and when the source model is (not) built.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "input/git_fixture.hpp"
#include "json/reader.hpp"
#include "json/value.hpp"
#include "json/writer.hpp"
#include "support/cli.hpp"

namespace varkle {
namespace {

using testing::GitRepo;

// status and errors come from the report as they are. measurements keeps one line per measurement
// of the two history rules, as "rule symbol path:line:column evaluation evidence" with compact
// JSON, and drops every other rule.
struct Report {
    int status = 0;
    std::vector<std::string> errors;
    std::vector<std::string> measurements;  // of the two history rules: rule symbol location evaluation evidence
};

// Output that is not JSON records a nonfatal failure and returns only the status, so the test goes
// on and its comparisons fail with the run's stderr already shown.
Report read_report(const testing::CliRun& run) {
    Report report{run.status, {}, {}};
    auto document = json::parse(run.out);
    if (!document.ok()) {
        ADD_FAILURE() << "no JSON report: " << document.error() << "\n" << run.err;
        return report;
    }
    for (const json::Value& error : *document->find("errors")->array_items()) report.errors.push_back(*error.string());
    for (const json::Value& m : *document->find("measurements")->array_items()) {
        const std::string& rule = *m.find("rule_id")->string();
        // Measurements of all other rules are skipped, so the expectations below list history
        // measurements alone.
        if (rule != "python.divergent_change" && rule != "python.shotgun_surgery") continue;
        const json::Value* at = m.find("location");
        report.measurements.push_back(rule + " " + *m.find("symbol")->string() + " " + *at->find("path")->string() +
                                      ":" + json::compact(*at->find("line")) + ":" +
                                      json::compact(*at->find("column")) + " " + json::compact(*m.find("evaluation")) +
                                      " " + json::compact(*m.find("evidence")));
    }
    return report;
}

// selectors go after the fixed arguments, as with "--only-group change-preventers".
Report check(const std::string& tree, const std::string& policy, const std::vector<std::string>& selectors = {}) {
    std::vector<std::string> args = {"check", "--path", tree, "--policy", policy, "--format", "json"};
    args.insert(args.end(), selectors.begin(), selectors.end());
    return read_report(testing::run_varkle(args));
}

std::string reference_policy() { return testing::source_path("policies/python-v1.json"); }

// Each test gets a fresh repository, initialised before its body runs.
class HistoryCollectorsCli : public ::testing::Test {
protected:
    GitRepo repo;

    void SetUp() override { repo.init(); }
};

// Three commits: first changes src/a.py and src/b.py, second changes src/a.py, main.py and
// tests/test_a.py, and third changes src/a.py alone. README.md and untracked.py give no
// measurement. Commit ids are listed newest first.
TEST_F(HistoryCollectorsCli, ChangeCouplingFromTheCapturedHistory) {
    repo.write("src/a.py", "a = 1\n");
    repo.write("src/b.py", "b = 1\n");
    repo.write("README.md", "one\n");  // not captured: never counts
    std::string first = repo.commit_all("first");
    repo.write("src/a.py", "a = 2\n");
    repo.write("main.py", "m = 1\n");
    repo.write("tests/test_a.py", "t = 1\n");
    repo.write("README.md", "two\n");
    std::string second = repo.commit_all("second");
    repo.write("src/a.py", "a = 3\n");
    std::string third = repo.commit_all("third");
    repo.write("untracked.py", "u = 1\n");  // captured, but no commit touched it

    Report report = check(repo.path(), reference_policy());
    EXPECT_EQ(report.errors, std::vector<std::string>{});
    const std::string ref = R"(,"provider_ref":)";
    // For each file, changes counts the commits that touched it, and responsibilities counts the
    // areas of the other files changed with it. src/a.py gets src from b.py, main and tests from
    // the second commit, and nothing from the third, so 3.
    EXPECT_EQ(report.measurements,
              (std::vector<std::string>{
                  "python.divergent_change main.py::git-change-profile main.py:1:1 "
                  R"({"matched":false,"observed":{"changes":1,"responsibilities":2}} )"
                  R"({"provider_evidence":{"collector":"git_cochange_responsibilities_v1","commit_ids":[")" +
                      second + R"("],"history_limit":200,"responsibilities":["src","tests"]})" + ref + "0}",
                  // Changed with its own area, with the top-level main.py and tests, and alone.
                  "python.divergent_change src/a.py::git-change-profile src/a.py:1:1 "
                  R"({"matched":true,"observed":{"changes":3,"responsibilities":3}} )"
                  R"({"provider_evidence":{"collector":"git_cochange_responsibilities_v1","commit_ids":[")" +
                      third + R"(",")" + second + R"(",")" + first +
                      R"("],"history_limit":200,"responsibilities":["main","src","tests"]})" + ref + "0}",
                  "python.divergent_change src/b.py::git-change-profile src/b.py:1:1 "
                  R"({"matched":false,"observed":{"changes":1,"responsibilities":1}} )"
                  R"({"provider_evidence":{"collector":"git_cochange_responsibilities_v1","commit_ids":[")" +
                      first + R"("],"history_limit":200,"responsibilities":["src"]})" + ref + "0}",
                  "python.divergent_change tests/test_a.py::git-change-profile tests/test_a.py:1:1 "
                  R"({"matched":false,"observed":{"changes":1,"responsibilities":2}} )"
                  R"({"provider_evidence":{"collector":"git_cochange_responsibilities_v1","commit_ids":[")" +
                      second + R"("],"history_limit":200,"responsibilities":["main","src"]})" + ref + "0}",
                  "python.shotgun_surgery git:" + third +
                      " src/a.py:1:1 "
                      R"({"matched":false,"observed":1} )"
                      R"({"provider_evidence":{"changed_files":["src/a.py"],"collector":"git_commit_owner_fanout_v1",)"
                      R"("commit_id":")" +
                      third + R"(","history_limit":200,"owners":["src"]})" + ref + "1}",
                  // The anchor is the commit's smallest path.
                  "python.shotgun_surgery git:" + second +
                      " main.py:1:1 "
                      R"({"matched":false,"observed":3} )"
                      R"({"provider_evidence":{"changed_files":["main.py","src/a.py","tests/test_a.py"],)"
                      R"("collector":"git_commit_owner_fanout_v1","commit_id":")" +
                      second + R"(","history_limit":200,"owners":["main","src","tests"]})" + ref + "1}",
                  "python.shotgun_surgery git:" + first +
                      " src/a.py:1:1 "
                      R"({"matched":false,"observed":1} )"
                      R"({"provider_evidence":{"changed_files":["src/a.py","src/b.py"],)"
                      R"("collector":"git_commit_owner_fanout_v1","commit_id":")" +
                      first + R"(","history_limit":200,"owners":["src"]})" + ref + "1}",
              }));
}

// A repository without commits is still history: unlike a tree outside Git, it gives no error and
// simply no measurements.
TEST_F(HistoryCollectorsCli, WithoutCommitsTheHistoryRulesMeasureNothing) {
    repo.write("a.py", "a = 1\n");
    Report report = check(repo.path(), reference_policy());
    EXPECT_EQ(report.errors, std::vector<std::string>{});
    EXPECT_EQ(report.measurements, std::vector<std::string>{});
}

// The rule and symbol of each measurement.
std::vector<std::string> symbols(const Report& report) {
    std::vector<std::string> found;
    for (const std::string& measurement : report.measurements)
        found.push_back(measurement.substr(0, measurement.find(' ', measurement.find(' ') + 1)));
    return found;
}

// A shallow clone lists the commits it was cut at as adding every file they hold: both captures leave them out, so
// that a clone of depth 1 measures nothing and one of depth N the newest N - 1 commits. A full clone keeps its first
// commit, which did add its files.
TEST_F(HistoryCollectorsCli, ShallowCloneMeasuresOnlyTheCommitsBelowItsCut) {
    // The first commit adds four files in four areas, then two commits change src/a.py alone, so
    // only the first commit ties the other three files to any history.
    repo.write("src/a.py", "a = 0\n");
    repo.write("lib/b.py", "b = 0\n");
    repo.write("tests/test_a.py", "t = 0\n");
    repo.write("main.py", "m = 0\n");
    std::vector<std::string> newest_first = {repo.commit_all("first")};
    for (int i = 1; i < 3; ++i) {
        repo.write("src/a.py", "a = " + std::to_string(i) + "\n");
        newest_first.insert(newest_first.begin(), repo.commit_all("change " + std::to_string(i)));
    }
    struct Case {
        int depth;  // 0: a full clone
        std::vector<std::string> measured;
    };
    const std::string profile = "python.divergent_change src/a.py::git-change-profile";
    // age 0 is the newest commit ("change 2") and age 2 is "first".
    const auto commit = [&](std::size_t age) { return "python.shotgun_surgery git:" + newest_first[age]; };
    const std::vector<std::string> first_files = {"python.divergent_change lib/b.py::git-change-profile",
                                                  "python.divergent_change main.py::git-change-profile", profile,
                                                  "python.divergent_change tests/test_a.py::git-change-profile"};
    std::vector<std::string> full = first_files;
    full.insert(full.end(), {commit(0), commit(1), commit(2)});
    // Depth 2 holds "change 2" and "first" but leaves out the cut commit "first", so only
    // src/a.py's profile and commit(0) remain. Depth 3 adds commit(1), and depth 1 leaves nothing.
    const std::vector<Case> cases = {
        {0, full}, {1, {}}, {2, {profile, commit(0)}}, {3, {profile, commit(0), commit(1)}}};
    for (const Case& c : cases) {
        testing::TempDir clone;
        std::vector<std::string> arguments = {"clone", "-q", "file://" + repo.path(), clone.path()};
        // "--depth N" goes right after "clone -q", before the source URL.
        if (c.depth > 0) arguments.insert(arguments.begin() + 2, {"--depth", std::to_string(c.depth)});
        repo.git(arguments);
        Report by_path = check(clone.path(), reference_policy());
        EXPECT_EQ(by_path.errors, std::vector<std::string>{}) << "depth " << c.depth;
        EXPECT_EQ(symbols(by_path), c.measured) << "depth " << c.depth << ", --path";
        // The staged policy is in the index alone: the history is the clone's.
        clone.write("policy.json", testing::read_text(reference_policy()));
        repo.run("git", {"-C", clone.path(), "add", "policy.json"});
        testing::CliOptions in_clone;
        in_clone.directory = clone.path();
        Report staged = read_report(
            testing::run_varkle({"check", "--staged", "--policy", "policy.json", "--format", "json"}, in_clone));
        EXPECT_EQ(staged.errors, std::vector<std::string>{}) << "depth " << c.depth;
        EXPECT_EQ(symbols(staged), c.measured) << "depth " << c.depth << ", --staged";
    }
}

// One error per history rule, divergent change first, as the report lists them.
const std::vector<std::string> kHistoryUnavailable = {
    "rule python.divergent_change: Git history is unavailable for built-in collector: python.divergent_change",
    "rule python.shotgun_surgery: Git history is unavailable for built-in collector: python.shotgun_surgery",
};

// Outside any repository both history rules fail, and the run exits with status 2.
TEST(HistoryCollectorsOutsideGit, EachHistoryRuleIsAnError) {
    testing::TempDir tree;
    tree.write("a.py", "a = 1\n");
    Report report = check(tree.path(), reference_policy());
    EXPECT_EQ(report.status, 2);
    EXPECT_EQ(report.errors, kHistoryUnavailable);
}

// Git opens the shallow file to list the log, and would wait for ever on a FIFO there: the check looks at it first
// and goes on without the history, from the tree and from the index alike. The shell lets Git go after a minute,
// should it wait all the same.
TEST_F(HistoryCollectorsCli, ShallowFileThatIsAFifoLeavesTheHistoryUnavailable) {
    repo.write("a.py", "a = 0\n");
    repo.commit_all("first");
    repo.write("a.py", "a = 1\n");
    repo.commit_all("second");
    testing::TempDir clone;
    // A depth-1 clone has a shallow file, which is then replaced by a FIFO of the same name.
    repo.git({"clone", "-q", "--depth", "1", "file://" + repo.path(), clone.path()});
    clone.write("policy.json", testing::read_text(reference_policy()));
    repo.run("git", {"-C", clone.path(), "add", "policy.json"});
    repo.run("rm", {clone.path() + "/.git/shallow"});
    repo.run("mkfifo", {clone.path() + "/.git/shallow"});
    // "$0" "$@" runs the program and its arguments under a 60-second timeout and keeps its status.
    // Opening the FIFO for both reading and writing does not wait, and closing it at once gives
    // any process still blocked on it an end of file, so the test does not hang.
    const std::string script =
        "cd '" + clone.path() + "' && timeout 60 \"$0\" \"$@\"; status=$?; exec 3<>.git/shallow 3>&-; exit $status";
    for (const std::vector<std::string>& capture : std::vector<std::vector<std::string>>{
             {"--path", ".", "--policy", reference_policy()}, {"--staged", "--policy", "policy.json"}}) {
        std::vector<std::string> arguments = {"check", "--format", "json"};
        arguments.insert(arguments.end(), capture.begin(), capture.end());
        Report report = read_report(testing::run_varkle_in_shell(script, arguments));
        EXPECT_EQ(report.status, 2) << capture.front();
        EXPECT_EQ(report.errors, kHistoryUnavailable) << capture.front();
    }
}

// GIT_DIR, GIT_WORK_TREE, GIT_COMMON_DIR and GIT_INDEX_FILE name paths from the check's own folder, though Git runs in
// the scanned root or the top of the work tree: relative, absolute or unset, they lead to the repository they name
// from there. A relative index is read, as Git reads it, from the top of the work tree when the folder lies in it.
TEST(HistoryCollectorsGitLocations, NamedFromTheChecksFolder) {
    // Only src becomes a repository, so the folder above it is a plain directory from which Git
    // must be pointed at src through these variables.
    GitRepo folder;  // no repository itself: the one below it is named
    const std::string src = folder.path() + "/src";
    folder.write("src/a.py", "a = 0\n");
    folder.write("src/b.py", "b = 0\n");
    folder.write("src/pkg/notes.txt", "\n");
    folder.write("src/policy.json", testing::read_text(reference_policy()));
    folder.git({"init", "-q", "-b", "main", "src"});
    const auto in_src = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"-C", src});
        folder.git(arguments);
    };
    in_src({"config", "user.name", "Test"});
    in_src({"config", "user.email", "test@example.com"});
    in_src({"add", "-A"});
    in_src({"commit", "-q", "-m", "first"});
    folder.write("src/a.py", "a = 1\n");
    in_src({"commit", "-q", "-a", "-m", "second"});
    // The repository's own index holds no policy; the index beside its work tree does.
    {
        // Fills other-index, a separate index at the folder's top, from HEAD, so it holds
        // policy.json. The block ends before the next command, so that command uses the
        // repository's own index.
        testing::ScopedEnvironment other({{"GIT_INDEX_FILE", folder.path() + "/other-index"}});
        in_src({"read-tree", "HEAD"});
    }
    // Removing policy.json from the repository's own index makes --staged refuse unless
    // GIT_INDEX_FILE names other-index.
    in_src({"rm", "-q", "--cached", "policy.json"});

    // Empty standard output means the run refused, so the refusal message from stderr is the
    // outcome. Otherwise the outcome is the report's errors followed by each measurement's rule
    // and symbol, one per line.
    const auto outcome = [&](const std::string& directory, const std::map<std::string, std::string>& environment,
                             const std::vector<std::string>& capture) {
        testing::CliOptions options;
        options.directory = directory;
        options.environment = environment;
        std::vector<std::string> arguments = {"check", "--format", "json"};
        arguments.insert(arguments.end(), capture.begin(), capture.end());
        const testing::CliRun run = testing::run_varkle(arguments, options);
        if (run.out.empty()) return run.err;
        const Report report = read_report(run);
        std::string found;
        for (const std::string& error : report.errors) found += error + "\n";
        for (const std::string& symbol : symbols(report)) found += symbol + "\n";
        return found;
    };
    const std::vector<std::string> by_path = {"--path", "src", "--policy", reference_policy()};
    const std::vector<std::string> staged = {"--staged", "--policy", "policy.json"};
    // The baseline is taken inside src itself, and the history must have been read, since it
    // contains a "git:" symbol. Every run that expects it must give the same text.
    const std::string measured = outcome(src, {}, {"--path", ".", "--policy", reference_policy()});
    ASSERT_NE(measured.find("git:"), std::string::npos) << measured;
    const std::string not_staged = "varkle: policy is not staged; refusing unstaged policy\n";

    struct Case {
        std::string directory;
        std::map<std::string, std::string> environment;
        const std::vector<std::string>* capture;
        std::string expected;
    };
    const std::string top = folder.path();
    // From the folder, each way of naming src/.git, the work tree, the common directory or
    // other-index, relative or absolute, leads to the same measurements with --path src.
    const std::vector<Case> cases = {
        {top, {}, &by_path, measured},
        {top, {{"GIT_DIR", "src/.git"}, {"GIT_WORK_TREE", "src"}}, &by_path, measured},
        {top, {{"GIT_DIR", src + "/.git"}, {"GIT_WORK_TREE", "src"}}, &by_path, measured},
        {top, {{"GIT_DIR", "src/.git"}, {"GIT_WORK_TREE", src}}, &by_path, measured},
        {top, {{"GIT_DIR", "src/.git"}}, &by_path, measured},
        {top, {{"GIT_WORK_TREE", "src"}}, &by_path, measured},
        {top, {{"GIT_DIR", "src/.git"}, {"GIT_COMMON_DIR", "src/.git"}}, &by_path, measured},
        {top, {{"GIT_DIR", "src/.git"}, {"GIT_COMMON_DIR", src + "/.git"}}, &by_path, measured},
        {top, {{"GIT_INDEX_FILE", "other-index"}}, &by_path, measured},
        {top, {{"GIT_INDEX_FILE", top + "/other-index"}}, &by_path, measured},
        {top, {{"GIT_DIR", "src/.git"}, {"GIT_WORK_TREE", "src"}}, &staged, not_staged},
        {top,
         {{"GIT_DIR", "src/.git"}, {"GIT_WORK_TREE", "src"}, {"GIT_INDEX_FILE", "other-index"}},
         &staged,
         measured},
        {top,
         {{"GIT_DIR", "src/.git"},
          {"GIT_WORK_TREE", "src"},
          {"GIT_COMMON_DIR", "src/.git"},
          {"GIT_INDEX_FILE", top + "/other-index"}},
         &staged,
         measured},
        {src + "/pkg", {}, &staged, not_staged},
        {src + "/pkg", {{"GIT_INDEX_FILE", "../other-index"}}, &staged, measured},
    };
    // described names the folder and the variables, so a failing case can be told apart.
    for (const Case& c : cases) {
        std::string described = c.directory == top ? "in the folder" : "in src/pkg";
        for (const auto& [name, value] : c.environment) described += ", " + name + "=" + value;
        EXPECT_EQ(outcome(c.directory, c.environment, *c.capture), c.expected)
            << c.capture->front() << " " << described;
    }
}

// A file that does not parse fails the collectors' model: once per rule that needs it, never for the
// history rules, and not at all when only history rules run.
TEST_F(HistoryCollectorsCli, ModelFailureIsAnErrorOfEveryRuleThatNeedsTheModel) {
    // bad.py cannot be parsed, and one commit adds both files.
    repo.write("bad.py", "def f(:\n");
    repo.write("good.py", "x = 1\n");
    repo.commit_all("first");
    const std::string failed = ": collector parse error in bad.py";
    auto collector_errors = [&](const Report& report) {
        std::vector<std::string> found;
        for (const std::string& error : report.errors)
            if (error.find("collector parse error") != std::string::npos) found.push_back(error);
        return found;
    };

    // Each rule that needs the collectors' model reports the parse error once, and the history
    // rules are not among them.
    Report all = check(repo.path(), reference_policy());
    EXPECT_EQ(all.status, 2);
    EXPECT_EQ(collector_errors(all), (std::vector<std::string>{
                                         "rule python.alternative_interfaces" + failed,
                                         "rule python.dependency_contract" + failed,
                                         "rule python.foreign_accesses" + failed,
                                         "rule python.forwarding_share" + failed,
                                         "rule python.function_crap" + failed,
                                         "rule python.library_capabilities" + failed,
                                         "rule python.navigation_chains" + failed,
                                         "rule python.nominal_slot_contract" + failed,
                                         "rule python.parallel_inheritance" + failed,
                                         "rule python.port_conformance" + failed,
                                         "rule python.primitive_slots" + failed,
                                         "rule python.refused_bequest" + failed,
                                         "rule python.repeated_dispatch" + failed,
                                         "rule python.temporary_fields" + failed,
                                         "rule python.unused_code" + failed,
                                         "rule python.unused_type_parameters" + failed,
                                     }));
    // Two divergent-change profiles, one per file, and one shotgun-surgery measurement for the
    // single commit.
    EXPECT_EQ(all.measurements.size(), 3u);  // two files, one commit: the history rules still measure

    // The change-preventer group holds the two history rules and parallel inheritance.
    Report preventers = check(repo.path(), reference_policy(), {"--only-group", "change-preventers"});
    // Within this group only parallel inheritance needs the model, so it alone reports the
    // failure.
    EXPECT_EQ(collector_errors(preventers), std::vector<std::string>{"rule python.parallel_inheritance" + failed});

    std::string policy = testing::read_text(reference_policy());
    const std::string on = R"("python.parallel_inheritance": {"version": 1, "mode": "report")";
    auto at = policy.find(on);
    ASSERT_NE(at, std::string::npos);
    // Turns parallel inheritance off, so that only the history rules of the group run. The policy
    // is written outside the repository, so the check does not capture it.
    policy.replace(at, on.size(), R"("python.parallel_inheritance": {"version": 1, "mode": "off")");
    testing::TempDir outside;
    Report history_only =
        check(repo.path(), outside.write("policy.json", policy), {"--only-group", "change-preventers"});
    // With only history rules running, the model is not built: no parse error, and the three
    // measurements remain.
    EXPECT_EQ(collector_errors(history_only), std::vector<std::string>{});
    EXPECT_EQ(history_only.measurements.size(), 3u);
}

}  // namespace
}  // namespace varkle
