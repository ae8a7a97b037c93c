// Where the check's output files go when their paths lead to the program's own streams, and what an ending signal or
// a failed write leaves behind.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "support/cli.hpp"

namespace varkle {
namespace {

const std::vector<std::string> CHECK = {"check", "--path", "tree", "--policy",
                                        testing::source_path("policies/python-v1.json")};

std::vector<std::string> check_with(const std::vector<std::string>& more) {
    std::vector<std::string> args = CHECK;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A folder holding a small Python tree; the check runs in it with `--path tree`.
struct Folder {
    testing::TempDir dir;
    Folder() {
        dir.write("tree/pkg/a.py", "def a(x):\n    if x:\n        return 1\n    return 2\n");
        testing::init_git_work_tree(dir.path() + "/tree");
    }
    testing::CliRun run(const std::vector<std::string>& more) const {
        return testing::run_varkle(check_with(more), {dir.path(), {}});
    }
    // `script` runs in the folder under /bin/sh, with "$0" "$@" the check.
    testing::CliRun run_in_shell(const std::string& script) const {
        return testing::run_varkle_in_shell("cd '" + dir.path() + "' || exit 1\n" + script, CHECK);
    }
    std::set<std::string> temporaries(const std::string& folder) const {
        std::set<std::string> found;
        for (const std::string& name : testing::folder_names(dir.path() + "/" + folder))
            if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") found.insert(name);
        return found;
    }
};

// A path that leads to a stream the program already holds open is written through it as it stands: what a
// redirection appends to keeps what it held, and gets the outputs in the order they are written (report, log,
// then standard output).
TEST(OutputFiles, PathsToOwnStreamsAreWrittenThroughThem) {
    Folder folder;
    const testing::CliRun json = folder.run({"--format", "json"});
    const testing::CliRun table = folder.run({});
    const testing::CliRun hook = folder.run({"--log", "log.txt"});
    const std::string log = testing::read_text(folder.dir.path() + "/log.txt");
    ASSERT_EQ(json.err, "");
    ASSERT_FALSE(log.empty());
    std::string hook_on_stderr = hook.out;
    hook_on_stderr.replace(hook_on_stderr.find("log.txt"), 7, "/dev/stderr");
    const std::string check = "exec \"$0\" \"$@\" ";
    struct Case {
        std::string script;
        std::string file;
        std::string holds;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"echo EARLIER >ci.log && " + check + "--report /dev/stdout >>ci.log", "ci.log",
         "EARLIER\n" + json.out + table.out, ""},
        {"echo EARLIER >ci.log && " + check + "--report /proc/self/fd/1 >>ci.log", "ci.log",
         "EARLIER\n" + json.out + table.out, ""},
        {"ln -s /dev/fd/1 to-out && echo EARLIER >ci.log && " + check + "--report to-out >>ci.log", "ci.log",
         "EARLIER\n" + json.out + table.out, ""},
        // The redirected file itself, by its ordinary name.
        {"echo EARLIER >ci.log && " + check + "--report ci.log >>ci.log", "ci.log", "EARLIER\n" + json.out + table.out,
         ""},
        {check + "--report out.txt >out.txt", "out.txt", json.out + table.out, ""},
        {"echo EARLIER >err.log && " + check + "--log /dev/stderr 2>>err.log", "err.log", "EARLIER\n" + log,
         hook_on_stderr},
        {"echo EARLIER >extra.log && " + check + "--report /dev/fd/3 3>>extra.log", "extra.log", "EARLIER\n" + json.out,
         table.out},
    };
    for (const Case& c : cases) {
        const testing::CliRun run = folder.run_in_shell(c.script);
        EXPECT_EQ(run.status, table.status) << c.script << "\n" << run.err;
        EXPECT_EQ(run.err, "") << c.script;
        EXPECT_EQ(run.out, c.out) << c.script;
        EXPECT_EQ(testing::read_text(folder.dir.path() + "/" + c.file), c.holds) << c.script;
    }
    EXPECT_EQ(folder.temporaries("."), std::set<std::string>{});

    // The metrics snapshot follows the same rules, after everything else.
    const testing::CliRun metrics =
        folder.run_in_shell("echo EARLIER >ci.log && export VARKLE_METRICS_FILE=/dev/stdout && " + check + ">>ci.log");
    EXPECT_EQ(metrics.err, "");
    const std::string appended = testing::read_text(folder.dir.path() + "/ci.log");
    const std::string before = "EARLIER\n" + table.out + "{\n  \"schema_version\": 2,\n  \"files\": 1,\n";
    EXPECT_EQ(appended.substr(0, before.size()), before);
    EXPECT_EQ(appended.back(), '}');
}

// A snapshot that cannot be written whole leaves the earlier one as it was.
TEST(OutputFiles, FailedMetricsWriteKeepsTheEarlierSnapshot) {
    Folder folder;
    const std::string snapshot = folder.dir.write("metrics.json", "earlier");
    const testing::CliRun run = folder.run_in_shell(
        "ulimit -f 1 && trap '' XFSZ && export VARKLE_METRICS_FILE=metrics.json && exec \"$0\" \"$@\"");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "varkle: cannot write scan metrics: File too large (os error 27)\n");
    EXPECT_EQ(testing::read_text(snapshot), "earlier");
    EXPECT_EQ(folder.temporaries("."), std::set<std::string>{});
}

// The signal's disposition as the test found it, set to the default meanwhile: a harness may ignore SIGINT for
// the jobs it starts, and an ignored signal stays ignored.
class DefaultDisposition {
public:
    explicit DefaultDisposition(int signal_number) : signal_(signal_number) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(signal_, &fallback, &saved_);
    }
    ~DefaultDisposition() { ::sigaction(signal_, &saved_, nullptr); }
    DefaultDisposition(const DefaultDisposition&) = delete;
    DefaultDisposition& operator=(const DefaultDisposition&) = delete;

private:
    int signal_;
    struct sigaction saved_ {};
};

// A signal that ends the check while the report waits under its temporary name removes it, and the process still
// ends by that signal. The log is a pipe nobody reads, so the check waits there with the report written whole; a
// file-size limit stops it inside the report's write.
TEST(OutputFiles, EndingSignalLeavesNoTemporary) {
    Folder folder;
    const std::string report = folder.dir.write("out/report.json", "earlier\n");
    ASSERT_EQ(::mkfifo((folder.dir.path() + "/out/log.fifo").c_str(), 0600), 0);
    const std::string check = "exec \"$0\" \"$@\" --report out/report.json";
    // Waits (boundedly) for the temporary, then signals the shell's process, which has become varkle.
    const auto signalled = [&](const std::string& name) {
        return "(i=0; while [ $i -lt 3000 ] && ! ls -a out | grep -q '[.]tmp$'; do sleep 0.01; i=$((i+1)); done; "
               "kill -s " +
               name + " $$) & " + check + " --log out/log.fifo";
    };
    const std::vector<std::pair<int, std::string>> cases = {
        {SIGHUP, signalled("HUP")},
        {SIGINT, signalled("INT")},
        {SIGTERM, signalled("TERM")},
        {SIGXFSZ, "ulimit -f 1 && " + check},
    };
    for (const auto& [signal_number, script] : cases) {
        const DefaultDisposition fallback(signal_number);
        const testing::CliRun run = folder.run_in_shell(script);
        EXPECT_EQ(run.status, 128 + signal_number) << script << "\n" << run.err;
        EXPECT_EQ(run.out, "") << script;
        EXPECT_EQ(testing::folder_names(folder.dir.path() + "/out"), (std::set<std::string>{"log.fifo", "report.json"}))
            << script;
        EXPECT_EQ(testing::read_text(report), "earlier\n");
    }
}

}  // namespace
}  // namespace varkle
