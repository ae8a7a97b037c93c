// Where the check's output files go when their paths lead to the program's own streams, and what an ending signal or
// a failed write leaves behind.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/cli.hpp"
#include "sys/sanitizers.hpp"

namespace varkle {
namespace {

const std::vector<std::string> CHECK = {"check", "--path", "tree", "--policy",
                                        testing::source_path("policies/python-v1.json")};

std::vector<std::string> check_with(const std::vector<std::string>& more) {
    std::vector<std::string> args = CHECK;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// A folder holding a Python tree, small by default; the check runs in it with `--path tree`.
struct Folder {
    testing::TempDir dir;
    explicit Folder(const Files& files = {{"pkg/a.py", "def a(x):\n    if x:\n        return 1\n    return 2\n"}}) {
        for (const auto& [path, text] : files) dir.write("tree/" + path, text);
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

// What the check writes to each output on its own, to compare what outputs sharing a file get.
struct Printed {
    testing::CliRun json;   // --format json
    testing::CliRun table;  // no option
    std::string log;
    std::string hook_on_stderr;  // the hook summary of a log on /dev/stderr
    explicit Printed(const Folder& folder) : json(folder.run({"--format", "json"})), table(folder.run({})) {
        hook_on_stderr = folder.run({"--log", "log.txt"}).out;
        log = testing::read_text(folder.dir.path() + "/log.txt");
        EXPECT_EQ(json.err, "");
        EXPECT_FALSE(log.empty());
        hook_on_stderr.replace(hook_on_stderr.find("log.txt"), 7, "/dev/stderr");
    }
};

// A path that leads to a stream the program already holds open is written through it as it stands: what a
// redirection appends to keeps what it held, and gets the outputs in the order they are written (report, log,
// then standard output).
TEST(OutputFiles, PathsToOwnStreamsAreWrittenThroughThem) {
    Folder folder;
    const Printed printed(folder);
    const testing::CliRun& json = printed.json;
    const testing::CliRun& table = printed.table;
    const std::string& log = printed.log;
    const std::string& hook_on_stderr = printed.hook_on_stderr;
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

// Outputs written through descriptors into one file: two opens of it would each write from an offset of its own, over
// one another, and are refused before the scan, the file as it was. One open of it (a duplicate) takes them in order,
// and so do two that append.
TEST(OutputFiles, OutputsThroughDescriptorsOnOneFile) {
    Folder folder;
    const Printed printed(folder);
    const std::string check = "echo EARLIER >same.txt && exec \"$0\" \"$@\" ";
    const std::string metrics = "export VARKLE_METRICS_FILE=/dev/fd/4 && ";
    const auto refused = [](const std::string& outputs) {
        return "varkle: " + outputs + " must name different files\n";
    };
    struct Case {
        std::string script;
        std::string err;
        std::string holds;  // what same.txt holds after the check
    };
    const std::vector<Case> cases = {
        {check + "--report /dev/fd/3 --log /dev/fd/4 3<>same.txt 4<>same.txt", refused("--report and --log"),
         "EARLIER\n"},
        {metrics + check + "--report /dev/fd/3 3<>same.txt 4<>same.txt", refused("--report and VARKLE_METRICS_FILE"),
         "EARLIER\n"},
        {metrics + check + "--log /dev/fd/3 3>>same.txt 4<>same.txt", refused("--log and VARKLE_METRICS_FILE"),
         "EARLIER\n"},
        // Only one of them appends.
        {check + "--report /dev/fd/3 --log /dev/fd/4 3>>same.txt 4<>same.txt", refused("--report and --log"),
         "EARLIER\n"},
        // The file's name, written through standard output that is open on it, and a second open.
        {check + "--report same.txt --log /dev/fd/3 >>same.txt 3<>same.txt", refused("--report and --log"),
         "EARLIER\n"},
        {check + "--report /dev/fd/3 3<>same.txt >>same.txt", refused("--report and standard output"), "EARLIER\n"},
        {check + "--report /dev/fd/3 --log /dev/fd/4 3>>same.txt 4>>same.txt", "",
         "EARLIER\n" + printed.json.out + printed.log},
        {check + "--report /dev/fd/3 --log /dev/fd/4 3>same.txt 4>&3", "", printed.json.out + printed.log},
        {check + "--report /dev/fd/3 3>>same.txt >>same.txt", "", "EARLIER\n" + printed.json.out + printed.table.out},
        {check + "--log /dev/stderr >same.txt 2>&1", "", printed.log + printed.hook_on_stderr},
    };
    for (const Case& c : cases) {
        const testing::CliRun run = folder.run_in_shell(c.script);
        EXPECT_EQ(run.status, c.err.empty() ? printed.table.status : 2) << c.script << "\n" << run.err;
        EXPECT_EQ(run.err, c.err) << c.script;
        if (!c.err.empty()) {
            EXPECT_EQ(run.out, "") << c.script;
        }
        EXPECT_EQ(testing::read_text(folder.dir.path() + "/same.txt"), c.holds) << c.script;
    }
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

// Files that this process and the programs it starts write stop at `bytes`, as on a full disk: a write past the limit
// fails with EFBIG, its signal ignored. Both are as the test found them once the guard goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &saved_action_);
        struct rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::sigaction(SIGXFSZ, &saved_action_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
    struct sigaction saved_action_ {};
};

// Three implementations whose smell results pass one write of the report's stream (so that its first write fails
// inside the third's), and many findings, which are written in runs on every core.
Files three_implementations() {
    std::string functions;
    for (int i = 0; i < 8; ++i)
        functions += "def f" + std::to_string(i) + "(a, b, c, d, e, f, g, h, i):\n    return a\n";
    Files files;
    for (const std::string name : {"a", "b", "c"}) {
        files.emplace_back(name + "/pyproject.toml", "[project]\nname = \"" + name + "\"\n");
        files.emplace_back(name + "/m.py", functions);
    }
    return files;
}

// A write that fails at any byte of an output (a full disk; here a limit on the size of files at that byte) ends the
// check with that output's message and status 2, before any later output, and leaves an earlier file as it was.
TEST(OutputFiles, WriteThatFailsAtAnyByteEndsWithThatOutputsMessage) {
    Folder folder(three_implementations());
    const std::string check = "exec \"$0\" \"$@\" ";
    const std::string error = ": File too large (os error 27)\n";
    struct Output {
        std::string script;
        std::string file;
        std::set<std::string> messages;  // the report's name the step whose write met the limit
        bool earlier_kept;
    };
    const std::vector<Output> outputs = {
        {check + "--report report.json",
         "report.json",
         {"varkle: cannot write report report.json" + error, "varkle: cannot finish report report.json" + error,
          "varkle: cannot flush report report.json" + error},
         true},
        {check + "--log log.txt", "log.txt", {"varkle: cannot write finding log log.txt" + error}, true},
        // A snapshot would follow the table, and its message would hide the table's.
        {"VARKLE_METRICS_FILE=metrics.json " + check + ">table.txt",
         "table.txt",
         {"varkle: cannot write to standard output" + error},
         false},
        {"VARKLE_METRICS_FILE=metrics.json " + check,
         "metrics.json",
         {"varkle: cannot write scan metrics" + error},
         true},
    };
    for (const Output& output : outputs) {
        const testing::CliRun whole = folder.run_in_shell(output.script);
        ASSERT_EQ(whole.err, "") << output.script;
        const std::size_t size = testing::read_text(folder.dir.path() + "/" + output.file).size();
        ASSERT_GT(size, 500u) << output.script;
        // The start, inside the first record, deep inside (the report's findings) and the last byte; the snapshot's
        // last byte moves with the memory it reports.
        const std::vector<std::size_t> limits = output.file == "metrics.json"
                                                    ? std::vector<std::size_t>{0, 1, size / 2}
                                                    : std::vector<std::size_t>{0, 1, 40, size * 3 / 4, size - 1};
        for (const std::size_t limit : limits) {
            folder.dir.write(output.file, "earlier\n");
            testing::CliRun run;
            {
                const FileSizeLimit small(limit);
                run = folder.run_in_shell(output.script);
            }
            EXPECT_EQ(run.status, 2) << output.script << " " << limit;
            EXPECT_EQ(output.messages.count(run.err), 1u) << output.script << " " << limit << "\n" << run.err;
            if (output.earlier_kept) {
                EXPECT_EQ(testing::read_text(folder.dir.path() + "/" + output.file), "earlier\n") << output.script;
            }
            EXPECT_EQ(folder.temporaries("."), std::set<std::string>{}) << output.script;
        }
    }
}

// The longest name a folder takes still gets a temporary of its own (a short name beside it): a new file is made,
// and a write that fails keeps an earlier file as it was.
TEST(OutputFiles, LongestNameIsReplacedWhole) {
    Folder folder;
    ASSERT_EQ(folder.run({"--report", "whole.json"}).status, 0);
    const std::string whole = testing::read_text(folder.dir.path() + "/whole.json");
    const std::string name = std::string(250, 'r') + ".json";
    const testing::CliRun created = folder.run({"--report", name});
    EXPECT_EQ(created.status, 0);
    EXPECT_EQ(created.err, "");
    EXPECT_EQ(testing::read_text(folder.dir.path() + "/" + name), whole);

    const std::string report = folder.dir.write(name, "earlier\n");
    testing::CliRun cut;
    {
        const FileSizeLimit small(whole.size() / 2);
        cut = folder.run({"--report", name});
    }
    EXPECT_EQ(cut.status, 2);
    const std::string error = " report " + name + ": File too large (os error 27)\n";
    EXPECT_EQ((std::set<std::string>{"varkle: cannot write" + error, "varkle: cannot flush" + error}.count(cut.err)),
              1u)
        << cut.err;
    EXPECT_EQ(testing::read_text(report), "earlier\n");
    EXPECT_EQ(folder.temporaries("."), std::set<std::string>{});
}

TEST(OutputFiles, ReadOnlyFolderWritesItsWritableFileInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    Folder folder;
    ASSERT_EQ(folder.run({"--report", "whole.json"}).status, 0);
    const std::string whole = testing::read_text(folder.dir.path() + "/whole.json");
    const std::string writable = folder.dir.write("ro/report.json", "earlier\n");
    const std::string locked = folder.dir.write("ro/locked.json", "earlier\n");
    const std::string ro = folder.dir.path() + "/ro";
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
    const testing::CliRun in_place = folder.run({"--report", "ro/report.json"});
    const testing::CliRun refused = folder.run({"--report", "ro/locked.json"});
    const testing::CliRun created = folder.run({"--report", "ro/new.json"});
    ::chmod(ro.c_str(), 0755);
    EXPECT_EQ(in_place.status, 0);
    EXPECT_EQ(in_place.err, "");
    EXPECT_EQ(testing::read_text(writable), whole);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "varkle: cannot create report ro/locked.json: cannot make a temporary file beside it: Permission denied "
              "(os error 13); cannot open it for writing: Permission denied (os error 13)\n");
    EXPECT_EQ(testing::read_text(locked), "earlier\n");
    EXPECT_EQ(created.status, 2);
    EXPECT_EQ(created.err, "varkle: cannot create report ro/new.json: Permission denied (os error 13)\n");
    EXPECT_EQ(testing::folder_names(ro), (std::set<std::string>{"locked.json", "report.json"}));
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
// ends by that signal: every signal whose default ends the process, a fault too (sent here, not met). The log is a
// pipe nobody reads, so the check waits there with the report written whole; a file-size limit stops it inside the
// report's write. An ignored signal stays ignored: the check goes on to the signal after it.
TEST(OutputFiles, EndingSignalLeavesNoTemporary) {
    Folder folder;
    const std::string report = folder.dir.write("out/report.json", "earlier\n");
    ASSERT_EQ(::mkfifo((folder.dir.path() + "/out/log.fifo").c_str(), 0600), 0);
    // No core file is left by the signals that would write one.
    const std::string check = "ulimit -c 0 && exec \"$0\" \"$@\" --report out/report.json";
    // Waits (boundedly) for the temporary, then signals the shell's process, which has become varkle.
    const auto signalled = [&](const std::string& signals) {
        return "(i=0; while [ $i -lt 3000 ] && ! ls -a out | grep -q '[.]tmp$'; do sleep 0.01; i=$((i+1)); done; " +
               signals + ") & " + check + " --log out/log.fifo";
    };
    const auto kill = [](int signal_number) { return "kill -" + std::to_string(signal_number) + " $$"; };
    std::vector<std::pair<int, std::string>> cases = {{SIGXFSZ, "ulimit -f 1 && " + check}};
    std::vector<int> ending = {SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,     SIGBUS,    SIGFPE,
                               SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,     SIGSTKFLT, SIGXCPU,
                               SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,  SIGRTMIN + 2};
#if defined(VARKLE_ADDRESS_SANITIZER)
    // AddressSanitizer handles these faults itself (it reports them and aborts), and a handler set by other code is
    // left alone.
    std::erase_if(ending, [](int signal_number) {
        return signal_number == SIGBUS || signal_number == SIGFPE || signal_number == SIGSEGV;
    });
#endif
    for (const int signal_number : ending) cases.emplace_back(signal_number, signalled(kill(signal_number)));
    cases.emplace_back(SIGTERM, "trap '' USR1; " + signalled(kill(SIGUSR1) + "; " + kill(SIGTERM)));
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

// A standard stream the caller closed leaves its number free for the next file the program opens: the capture's root
// folder, which a Git child's streams set up on those numbers would then replace, leaving the check without history.
// The check reads its tree and history as ever; output to a closed stream is lost, and said so.
TEST(OutputFiles, ClosedStandardStreams) {
    Folder folder;
    ASSERT_EQ(folder.run({"--report", "open.json"}).status, 0);
    const std::string report = testing::read_text(folder.dir.path() + "/open.json");
    const std::string lost = "varkle: cannot write to standard output: Bad file descriptor (os error 9)\n";
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"<&-", 0, ""},
        {"2>&-", 0, ""},
        {"<&- 2>&-", 0, ""},
        {">&-", 2, lost},
        {"<&- >&-", 2, lost},
        {"<&- >&- 2>&-", 2, ""},
        // The JSON report there is lost as the table is.
        {"--format json >&-", 2, lost},
    };
    for (const auto& [closed, status, err] : cases) {
        const testing::CliRun run = folder.run_in_shell("exec \"$0\" \"$@\" --report closed.json " + closed);
        EXPECT_EQ(run.status, status) << closed;
        EXPECT_EQ(run.err, err) << closed;
        EXPECT_TRUE(testing::read_text(folder.dir.path() + "/closed.json") == report) << closed;
    }
}

// A folder marked to only grow (`chattr +a`) could neither rename a temporary nor remove it: each output is written
// in place there, the existing report and the new log alike, and nothing else is left in it.
TEST(OutputFiles, FolderThatOnlyGrowsIsWrittenInPlace) {
    Folder folder;
    ASSERT_EQ(folder.run({"--report", "whole.json", "--log", "whole.log"}).status, 0);
    const std::string report = folder.dir.write("grows/report.json", "earlier\n");
    const std::string grows = folder.dir.path() + "/grows";
    const testing::CliRun marked = folder.run_in_shell("chattr +a grows");
    if (marked.status != 0) GTEST_SKIP() << "chattr +a is refused here: " << marked.err;
    const testing::CliRun run = folder.run({"--report", "grows/report.json", "--log", "grows/new.log"});
    const std::set<std::string> left = testing::folder_names(grows);
    ASSERT_EQ(folder.run_in_shell("chattr -a grows").status, 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(testing::read_text(report), testing::read_text(folder.dir.path() + "/whole.json"));
    EXPECT_EQ(testing::read_text(grows + "/new.log"), testing::read_text(folder.dir.path() + "/whole.log"));
    EXPECT_EQ(left, (std::set<std::string>{"new.log", "report.json"}));
}

// An output written in place is compared with the inputs again once it is open, before it is cut: a hard link to an
// input may have been put at its name after the check compared them, here while the check waits to write its report
// (long enough to fill a pipe) into a pipe nobody reads yet. The input stays as it was.
TEST(OutputFiles, InputLinkedAtAnInPlaceOutputMeanwhileIsSpared) {
    std::string functions;
    for (int i = 0; i < 20; ++i)
        functions +=
            "def f" + std::to_string(i) + "(a, b, c, d, e, f, g, h, i):\n    if a:\n        return b\n    return a\n";
    Folder folder({{"pkg/a.py", functions}});
    const std::string policy = testing::read_text(testing::source_path("policies/python-v1.json"));
    folder.dir.write("p.json", policy);
    ASSERT_EQ(::mkdir((folder.dir.path() + "/grows").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((folder.dir.path() + "/report.fifo").c_str(), 0600), 0);
    const testing::CliRun marked = folder.run_in_shell("chattr +a grows");
    if (marked.status != 0) GTEST_SKIP() << "chattr +a is refused here: " << marked.err;
    struct Case {
        std::string output;  // the environment and the options that name it
        std::string options;
        std::string name;   // below grows
        std::string input;  // linked at that name
        std::string err;
    };
    const std::vector<Case> cases = {
        {"", "--log grows/log.txt", "log.txt", "p.json", "varkle: --log and --policy must name different files\n"},
        {"VARKLE_METRICS_FILE=grows/metrics.json", "", "metrics.json", "tree/pkg/a.py",
         "varkle: VARKLE_METRICS_FILE and the source file tree/pkg/a.py must name different files\n"},
    };
    std::vector<testing::CliRun> runs;
    for (const Case& c : cases) {
        // The pipe is opened for reading once the check has opened it to write; a check that ends before that opens
        // it after, so that the script never waits for nothing.
        const std::string script = "cd '" + folder.dir.path() + "' || exit 1\n(" + c.output + " \"$0\" \"$@\" " +
                                   c.options + "; status=$?; : >report.fifo; exit $status) & check=$!\n" +
                                   "exec 3<report.fifo && ln " + c.input + " grows/" + c.name +
                                   " && cat <&3 >/dev/null\nwait $check";
        runs.push_back(testing::run_varkle_in_shell(
            script, {"check", "--path", "tree", "--policy", "p.json", "--report", "report.fifo"}));
    }
    const std::set<std::string> left = testing::folder_names(folder.dir.path() + "/grows");
    ASSERT_EQ(folder.run_in_shell("chattr -a grows").status, 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(runs[i].status, 2) << cases[i].name;
        EXPECT_EQ(runs[i].err, cases[i].err) << cases[i].name;
    }
    EXPECT_EQ(testing::read_text(folder.dir.path() + "/p.json"), policy);
    EXPECT_EQ(testing::read_text(folder.dir.path() + "/tree/pkg/a.py"), functions);
    EXPECT_EQ(left, (std::set<std::string>{"log.txt", "metrics.json"}));
}

}  // namespace
}  // namespace varkle
