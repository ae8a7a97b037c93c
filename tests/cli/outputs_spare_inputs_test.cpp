// An output path that leads to an input of the check (the policy, the evidence file, a file the capture read) is
// refused before anything is written, by whatever name, hard link or link it leads there.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "input/git_fixture.hpp"
#include "support/cli.hpp"
#include "sys/descriptor.hpp"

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

// Folders below `top`, each name 100 bytes long, so many that their path is longer than the system takes (4,096
// bytes): made, entered and read one level at a time, through the descriptor of the one above.
class DeepFolder {
public:
    explicit DeepFolder(const std::string& top) : top_(top), deepest_(::open(top.c_str(), O_PATH | O_DIRECTORY)) {
        for (int level = 0; level < 45; ++level) {
            const std::string name = std::string(99, 'd') + std::to_string(level % 10);
            EXPECT_EQ(::mkdirat(deepest_.get(), name.c_str(), 0755), 0) << name;
            deepest_ = sys::Descriptor(::openat(deepest_.get(), name.c_str(), O_PATH | O_DIRECTORY));
            enter_ += " && cd -P " + name;  // physical: a logical path would go past the limit
        }
        EXPECT_TRUE(deepest_.valid());
    }
    // Shell commands that make the deepest folder the current one.
    std::string enter() const { return "cd " + top_ + enter_; }
    void write(const std::string& name, const std::string& bytes) const {
        const sys::Descriptor file(::openat(deepest_.get(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        ASSERT_TRUE(file.valid()) << name;
        ASSERT_EQ(::write(file.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())) << name;
    }
    void link(const std::string& target, const std::string& name) const {
        ASSERT_EQ(::symlinkat(target.c_str(), deepest_.get(), name.c_str()), 0) << name;
    }
    std::string read(const std::string& name) const {
        const sys::Descriptor file(::openat(deepest_.get(), name.c_str(), O_RDONLY));
        std::string bytes;
        char buffer[4096];
        for (ssize_t got = 0; file.valid() && (got = ::read(file.get(), buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        return bytes;
    }

private:
    std::string top_;
    sys::Descriptor deepest_;
    std::string enter_;
};

// Every way an output reaches an input, or another output, by a path other than the input's: from a current folder
// too deep for a whole path to name it, through a second mount of a folder, and over the index a staged check reads.
// Each case runs in the shell after its `setup` and is refused before anything is written.
class EveryPath : public ::testing::Test {
protected:
    struct Case {
        std::string setup;
        std::vector<std::string> args;
        std::string error;
        std::string redirections = "";  // of the check's descriptors
    };

    testing::GitRepo repo;
    const std::string& top = repo.path();
    const std::string policy = testing::read_text(testing::source_path("policies/python-v1.json"));
    const std::map<std::string, std::string> files = {
        {"config/policy.json", policy}, {"app/pkg/a.py", SOURCE}, {"app/pyproject.toml", MANIFEST}};
    std::optional<DeepFolder> deep;
    std::string index;
    const std::string in_top = "cd " + top;
    const std::vector<std::string> path_check = {"check", "--path", top + "/app", "--policy"};
    const std::vector<std::string> staged = {"check", "--staged", "--policy", "config/policy.json"};

    void SetUp() override {
        repo.init();
        for (const auto& [path, bytes] : files) repo.write(path, bytes);
        repo.git({"add", "-A"});
        ASSERT_EQ(::mkdir((top + "/mnt").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((top + "/deep").c_str(), 0755), 0);
        deep.emplace(top + "/deep");
        deep->write("policy.json", policy);
        deep->link(top, "repo");
        index = testing::read_text(top + "/.git/index");
        repo.write(".git/other-index", index);
    }

    static std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // `wrap` turns the shell commands that end in the check into the script that runs them.
    void expect_refused(const std::vector<Case>& cases, const std::function<std::string(std::string)>& wrap) const {
        for (const Case& c : cases) {
            const std::string what = c.setup.substr(c.setup.size() - std::min<std::size_t>(c.setup.size(), 60)) + ": " +
                                     c.args.back() + " " + c.redirections;
            const testing::CliRun run =
                testing::run_varkle_in_shell(wrap(c.setup + " && exec \"$0\" \"$@\" " + c.redirections), c.args);
            EXPECT_EQ(run.status, 2) << what;
            EXPECT_EQ(run.out, "") << what;
            EXPECT_EQ(run.err, "varkle: " + c.error + "\n") << what;
            for (const auto& [file, bytes] : files) EXPECT_EQ(testing::read_text(top + "/" + file), bytes) << what;
            EXPECT_EQ(testing::read_text(top + "/.git/index"), index) << what;
            EXPECT_EQ(testing::read_text(top + "/.git/other-index"), index) << what;
            EXPECT_EQ(deep->read("policy.json"), policy) << what;
            EXPECT_EQ(testing::folder_names(top + "/mnt"), std::set<std::string>{}) << what;
        }
    }
};

TEST_F(EveryPath, FromADeepFolderAndOverTheIndex) {
    expect_refused(
        {
            {deep->enter() + " && export VARKLE_METRICS_FILE=policy.json", with(path_check, {"policy.json"}),
             "VARKLE_METRICS_FILE and --policy must name different files"},
            {deep->enter(), with(path_check, {"policy.json", "--report", "repo/app/pkg/a.py"}),
             "--report and the source file " + top + "/app/pkg/a.py must name different files"},
            {deep->enter(), with(path_check, {"policy.json", "--report", "r.json", "--log", "r.json"}),
             "--report and --log must name different files"},
            {deep->enter(),
             {"check", "--path", ".", "--policy", "policy.json"},
             "cannot open source root: File name too long (os error 36)"},
            {in_top, with(staged, {"--report", ".git/index"}), "--report and the Git index must name different files"},
            // Git reads a relative GIT_INDEX_FILE from the top of the work tree, wherever the check runs.
            {in_top + "/app && export GIT_INDEX_FILE=.git/other-index VARKLE_METRICS_FILE=../.git/other-index", staged,
             "VARKLE_METRICS_FILE and the Git index must name different files"},
        },
        [](std::string script) { return script; });
}

// The app folder mounted again at mnt (`mount --bind`), in a mount namespace of the check's own.
TEST_F(EveryPath, ThroughASecondMountOfAFolder) {
    const std::string mount = "mount --bind " + top + "/app " + top + "/mnt";
    const testing::CliRun probe = testing::run_varkle_in_shell("unshare -m sh -c '" + mount + "'", {});
    if (probe.status != 0) GTEST_SKIP() << "a mount namespace or mount --bind is refused here: " << probe.err;
    expect_refused(
        {
            {in_top, with(path_check, {"config/policy.json", "--report", "mnt/pkg/a.py"}),
             "--report and the source file " + top + "/app/pkg/a.py must name different files"},
            {in_top, with(staged, {"--log", "mnt/pkg/a.py"}),
             "--log and the source file app/pkg/a.py must name different files"},
            // Neither is there yet: the same name in the same folder.
            {in_top, with(path_check, {"config/policy.json", "--report", "app/new.json", "--log", "mnt/new.json"}),
             "--report and --log must name different files"},
        },
        [&](const std::string& script) {
            return "exec unshare -m sh -c '" + mount + " && " + script + "' \"$0\" \"$@\"";
        });
}

// An output written through a descriptor the check was started with, open on an input: a /dev/fd, /dev/stdin or
// /proc/self/fd path, a name of the file standard output is open on, or standard output itself.
TEST_F(EveryPath, ThroughAnOpenDescriptor) {
    const std::string over_policy = "--report and --policy must name different files";
    const std::vector<std::string> policy_check = with(path_check, {"config/policy.json"});
    expect_refused(
        {
            {in_top, with(policy_check, {"--report", "/dev/fd/3"}), over_policy, "3<>config/policy.json"},
            {in_top, with(policy_check, {"--report", "/dev/stdin"}), over_policy, "0<>config/policy.json"},
            {in_top, with(policy_check, {"--report", "/proc/self/fd/3"}), over_policy, "3<>config/policy.json"},
            {in_top, with(policy_check, {"--report", "config/policy.json"}), over_policy, ">>config/policy.json"},
            {in_top, with(policy_check, {"--log", "/dev/fd/3"}),
             "--log and the source file " + top + "/app/pkg/a.py must name different files", "3<>app/pkg/a.py"},
            {in_top + " && export VARKLE_METRICS_FILE=/dev/fd/4", policy_check,
             "VARKLE_METRICS_FILE and the runtime manifest " + top + "/app/pyproject.toml must name different files",
             "4<>app/pyproject.toml"},
            {in_top, policy_check,
             "standard output and the source file " + top + "/app/pkg/a.py must name different files",
             ">>app/pkg/a.py"},
            {in_top, with(staged, {"--report", "/dev/fd/3"}), "--report and the Git index must name different files",
             "3<>.git/index"},
            {in_top, with(staged, {"--log", "app/pkg/a.py"}),
             "--log and the source file app/pkg/a.py must name different files", ">>app/pkg/a.py"},
            {in_top, with(staged, {"--format", "json"}), "standard output and the Git index must name different files",
             ">>.git/index"},
        },
        [](std::string script) { return script; });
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

// A descriptor on no input takes its output as ever: a file beside the inputs or among the scanned files, a device,
// a pipe.
TEST(OutputsSpareInputs, DescriptorsOnOtherFilesAreWritten) {
    testing::TempDir dir;
    dir.write("p.json", testing::read_text(testing::source_path("policies/python-v1.json")));
    dir.write("tree/pkg/a.py", SOURCE);
    testing::init_git_work_tree(dir.path() + "/tree");
    const std::vector<std::string> check = {"check", "--path", "tree", "--policy", "p.json"};
    const testing::CliRun table = testing::run_varkle(check, {dir.path(), {}});
    std::vector<std::string> json_check = check;
    json_check.insert(json_check.end(), {"--format", "json"});
    const std::string json = testing::run_varkle(json_check, {dir.path(), {}}).out;
    ASSERT_EQ(table.status, 0) << table.err;
    struct Case {
        std::string redirections;
        std::string file;  // "" for none
        std::string holds;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"--report /dev/fd/3 3<>other.json", "other.json", json, table.out},
        {"--report /dev/fd/3 3>tree/pkg/report.json", "tree/pkg/report.json", json, table.out},
        {">>tree/pkg/notes.txt", "tree/pkg/notes.txt", table.out, ""},
        {">/dev/null", "", "", ""},
        {"--report /dev/fd/3 3>/dev/null", "", "", table.out},
        {"--report /dev/fd/3 3>&1", "", "", json + table.out},
    };
    for (const Case& c : cases) {
        const testing::CliRun run =
            testing::run_varkle_in_shell("cd '" + dir.path() + "' && exec \"$0\" \"$@\" " + c.redirections, check);
        EXPECT_EQ(run.status, 0) << c.redirections << "\n" << run.err;
        EXPECT_EQ(run.err, "") << c.redirections;
        EXPECT_EQ(run.out, c.out) << c.redirections;
        if (!c.file.empty()) {
            EXPECT_EQ(testing::read_text(dir.path() + "/" + c.file), c.holds) << c.redirections;
        }
        EXPECT_EQ(testing::read_text(dir.path() + "/tree/pkg/a.py"), SOURCE) << c.redirections;
    }
}

}  // namespace
}  // namespace varkle
