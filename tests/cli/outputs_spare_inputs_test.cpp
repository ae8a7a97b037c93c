// An output path that leads to an input of the check (the policy, the evidence file, a file the capture read) is
// refused before anything is written, by whatever name, hard link or link it leads there.

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "input/git_fixture.hpp"
#include "support/cli.hpp"

namespace varkle {
namespace {

const std::string SOURCE = "def a(x):\n    if x:\n        return 1\n    return 2\n";
const std::string MANIFEST = "[project]\nname = \"demo\"\n";

// How an output path reaches the input: as written, through a hard link, through a link.
enum class Way { same_path, hard_link, link };

// The output's path for the input at `input` (relative to `folder`), made as `way` asks.
std::string reach(const std::string& folder, const std::string& input, Way way) {
    if (way == Way::same_path) return input;
    const std::string name = way == Way::hard_link ? "hard" : "soft";
    const std::string at = folder + "/" + name;
    ::unlink(at.c_str());
    const std::string target = folder + "/" + input;
    const int made = way == Way::hard_link ? ::link(target.c_str(), at.c_str()) : ::symlink(target.c_str(), at.c_str());
    EXPECT_EQ(made, 0) << at;
    return name;
}

struct Output {
    std::string name;  // as the message names it
    std::vector<std::string> args;
    bool environment;  // given by VARKLE_METRICS_FILE, not an option
};

const std::vector<Output> OUTPUTS = {
    {"--report", {"--report"}, false}, {"--log", {"--log"}, false}, {"VARKLE_METRICS_FILE", {}, true}};

testing::CliOptions with_output(const Output& output, const std::string& path, std::vector<std::string>& args,
                                const std::string& directory) {
    testing::CliOptions options{directory, {}};
    if (output.environment) {
        options.environment["VARKLE_METRICS_FILE"] = path;
    } else {
        args.insert(args.end(), output.args.begin(), output.args.end());
        args.push_back(path);
    }
    return options;
}

struct Input {
    std::string path;  // relative to the folder the check runs in
    std::string words;
};

TEST(OutputsSpareInputs, DirectoryCaptureRefusesEveryOutputOverEveryInput) {
    testing::TempDir dir;
    const std::map<std::string, std::string> files = {
        {"p.json", testing::read_text(testing::source_path("policies/python-v1.json"))},
        {"e.json", "not read: the check stops before\n"},
        {"tree/pkg/a.py", SOURCE},
        {"tree/pyproject.toml", MANIFEST}};
    for (const auto& [path, bytes] : files) dir.write(path, bytes);
    testing::init_git_work_tree(dir.path() + "/tree");
    const std::vector<Input> inputs = {{"p.json", "--policy"},
                                       {"e.json", "--evidence"},
                                       {"tree/pkg/a.py", "the source file tree/pkg/a.py"},
                                       {"tree/pyproject.toml", "the runtime manifest tree/pyproject.toml"}};
    for (const Output& output : OUTPUTS) {
        for (const Input& input : inputs) {
            for (const Way way : {Way::same_path, Way::hard_link, Way::link}) {
                std::vector<std::string> args = {"check",  "--path",     "tree",  "--policy",
                                                 "p.json", "--evidence", "e.json"};
                const std::string path = reach(dir.path(), input.path, way);
                const testing::CliRun run = testing::run_varkle(args, with_output(output, path, args, dir.path()));
                const std::string what = output.name + " " + path + " -> " + input.path;
                EXPECT_EQ(run.status, 2) << what;
                EXPECT_EQ(run.out, "") << what;
                EXPECT_EQ(run.err, "varkle: " + output.name + " and " + input.words + " must name different files\n")
                    << what;
                for (const auto& [file, bytes] : files)
                    EXPECT_EQ(testing::read_text(dir.path() + "/" + file), bytes) << what;
            }
        }
    }
    // Nothing else was made on the way.
    EXPECT_EQ(testing::folder_names(dir.path()), (std::set<std::string>{"e.json", "hard", "p.json", "soft", "tree"}));
}

// A staged check reads the index, but the work tree's files are the user's own: an output over one is refused as
// well, the staged policy's and evidence's included, whichever folder the check runs in.
TEST(OutputsSpareInputs, StagedCaptureRefusesOutputsOverTheWorkTreesFiles) {
    testing::GitRepo repo;
    repo.init();
    const std::map<std::string, std::string> files = {
        {"config/policy.json", testing::read_text(testing::source_path("policies/python-v1.json"))},
        {"config/evidence.json", "not read: the check stops before\n"},
        {"app/pkg/a.py", SOURCE},
        {"app/pyproject.toml", MANIFEST}};
    for (const auto& [path, bytes] : files) repo.write(path, bytes);
    repo.git({"add", "-A"});
    repo.write("app/pkg/a.py", SOURCE + "# not staged\n");
    const std::string unstaged = SOURCE + "# not staged\n";
    struct Case {
        std::string directory;  // below the top
        std::string input;      // relative to that folder
        Way way;
        std::string words;
    };
    const std::vector<Case> cases = {
        {"", "config/policy.json", Way::same_path, "--policy"},
        {"config", "evidence.json", Way::hard_link, "--evidence"},
        {"", "app/pkg/a.py", Way::same_path, "the source file app/pkg/a.py"},
        {"app", "pkg/a.py", Way::hard_link, "the source file app/pkg/a.py"},
        {"app/pkg", "a.py", Way::link, "the source file app/pkg/a.py"},
        {"app", "pyproject.toml", Way::same_path, "the runtime manifest app/pyproject.toml"},
    };
    for (const Output& output : OUTPUTS) {
        for (const Case& c : cases) {
            const std::string directory = repo.path() + "/" + c.directory;
            std::vector<std::string> args = {
                "check", "--staged", "--policy", "config/policy.json", "--evidence", "config/evidence.json"};
            const std::string path = reach(directory, c.input, c.way);
            const testing::CliRun run = testing::run_varkle(args, with_output(output, path, args, directory));
            const std::string what = output.name + " " + c.directory + "/" + path;
            EXPECT_EQ(run.status, 2) << what;
            EXPECT_EQ(run.err, "varkle: " + output.name + " and " + c.words + " must name different files\n") << what;
            for (const auto& [file, bytes] : files) {
                const std::string now = testing::read_text(repo.path() + "/" + file);
                EXPECT_EQ(now, file == "app/pkg/a.py" ? unstaged : bytes) << what;
            }
        }
    }
}

// Outputs beside the inputs, and to a stream, are written as ever.
TEST(OutputsSpareInputs, OutputsElsewhereAreWritten) {
    testing::TempDir dir;
    dir.write("p.json", testing::read_text(testing::source_path("policies/python-v1.json")));
    dir.write("tree/pkg/a.py", SOURCE);
    testing::init_git_work_tree(dir.path() + "/tree");
    const testing::CliRun run = testing::run_varkle(
        {"check", "--path", "tree", "--policy", "p.json", "--report", "tree/pkg/report.json", "--log", "/dev/stderr"},
        {dir.path(), {{"VARKLE_METRICS_FILE", "tree/metrics.json"}}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testing::read_text(dir.path() + "/tree/pkg/a.py"), SOURCE);
    EXPECT_FALSE(testing::read_text(dir.path() + "/tree/pkg/report.json").empty());
    EXPECT_FALSE(testing::read_text(dir.path() + "/tree/metrics.json").empty());
}

}  // namespace
}  // namespace varkle
