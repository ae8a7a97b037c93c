// The setup, build and test scripts, run against stand-in programs that record how they were called: the build
// reconfigures exactly when its CMake options change, setup uses sudo only when it must and can, and the test
// script answers its arguments before it installs or builds anything.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/cli.hpp"

namespace varkle {
namespace {

namespace fs = std::filesystem;

// A directory of programs for PATH: stand-ins written as shell scripts, and links to the real tools the
// scripts need, so that nothing else (sudo in particular) is found.
class FakePath {
public:
    // Links each listed tool from /usr/bin/ when it is there, otherwise from /bin/, and skips a
    // tool found in neither; the break stops a second link of the same name from being made. With
    // PATH set to this directory alone, the scripts cannot find any program that is not linked or
    // added here, sudo included.
    FakePath() {
        fs::create_directories(bin());
        for (const char* tool : {"bash", "dirname", "grep", "cat", "cut", "sha256sum", "env", "printf"}) {
            for (const char* folder : {"/usr/bin/", "/bin/"}) {
                const fs::path real = std::string(folder) + tool;
                if (!fs::exists(real)) continue;
                fs::create_symlink(real, fs::path(dir_.path()) / "bin" / tool);
                break;
            }
        }
    }
    // Each fake program is a bash script with mode 0755, so a PATH lookup can run it; its body
    // usually appends a line to $LOG, which is how the tests see what ran and with which
    // arguments.
    void add(const std::string& name, const std::string& body) {
        const std::string path = dir_.write("bin/" + name, "#!/bin/bash\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }
    std::string bin() const { return dir_.path() + "/bin"; }
    std::string log() const { return testing::read_text(dir_.path() + "/log"); }
    // Kept apart from log() so a test can ask whether the file exists at all: it appears only once
    // a fake program appends to it.
    std::string log_path() const { return dir_.path() + "/log"; }
    const testing::TempDir& dir() const { return dir_; }

private:
    testing::TempDir dir_;
};

// Runs the named file from the source tree's scripts/ directory under /bin/bash with the given
// arguments, passing an environment of just PATH (the fake programs) and LOG (the file they append
// to). A process that cannot be run throws; a script that runs and exits nonzero is returned, so
// its status and output can be checked.
sys::ProcessResult run_script(const FakePath& path, const std::string& script, const std::vector<std::string>& args) {
    sys::ProcessRequest request;
    request.program = "/bin/bash";
    request.arguments = {testing::source_path("scripts/" + script)};
    request.arguments.insert(request.arguments.end(), args.begin(), args.end());
    request.environment = {{"PATH", path.bin()}, {"LOG", path.log_path()}};
    auto result = sys::run_process(request);
    if (!result.ok()) throw std::runtime_error(result.error());
    return *result;
}

// The fake cmake logs its arguments from the fifth on, so the leading four are never compared, and
// it creates build.ninja in the directory after -B, so later runs find a configured tree. The
// second option set repeats the first and only runs ninja; the third changes a value and the
// fourth adds an option, and each reconfigures; the last gives none, and the expected line unsets
// both options with -U.
TEST(BuildScript, ReconfiguresWhenTheOptionsChange) {
    FakePath path;
    path.add("cmake",
             "echo \"cmake ${*:5}\" >> \"$LOG\"\n"
             "while [ $# -gt 0 ]; do [ \"$1\" = -B ] && : > \"$2/build.ninja\"; shift; done");
    path.add("ninja", "echo ninja >> \"$LOG\"");
    const std::string build = path.dir().path() + "/build";
    fs::create_directories(build);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-DVARKLE_SANITIZE=ON"}, {"-DVARKLE_SANITIZE=ON"}, {"-DVARKLE_SANITIZE=OFF"},
          {"-DVARKLE_SANITIZE=OFF", "-DVARKLE_BENCHMARKS=ON"}, {}}) {
        std::vector<std::string> args{build};
        args.insert(args.end(), options.begin(), options.end());
        auto run = run_script(path, "build", args);
        EXPECT_EQ(run.status, 0) << run.err;
    }
    EXPECT_EQ(path.log(),
              "cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARKLE_SANITIZE=ON\nninja\n"
              "ninja\n"
              "cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARKLE_SANITIZE=OFF\nninja\n"
              "cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARKLE_SANITIZE=OFF -DVARKLE_BENCHMARKS=ON\nninja\n"
              "cmake -G Ninja -UVARKLE_SANITIZE -UVARKLE_BENCHMARKS -DCMAKE_BUILD_TYPE=Release\nninja\n");
}

TEST(SetupScript, InstallsAsRootDirectlyThroughSudoOtherwiseAndFailsWithNeither) {
    struct Case {
        const char* name;
        std::string uid;
        bool sudo;
        int status;
        std::string log;
    };
    // The log is compared as text, so this list must name the packages in the order the script
    // passes them.
    const std::string packages =
        "cmake ninja-build g++ git pkg-config libssl-dev libpcre2-dev libicu-dev libtbb-dev libgtest-dev "
        "libbenchmark-dev clang libclang-rt-dev lld patch";
    // This prefix shows up only in the sudo line: env is the real program, and it runs the fake
    // apt-get, which logs only its own arguments.
    const std::string install = "env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ";
    // As root, apt-get runs directly. Through sudo, each call is logged twice, once by the fake
    // sudo and once by apt-get after sudo execs it. With neither, nothing is logged and the exit
    // status is 1.
    const std::vector<Case> cases = {
        {"root", "0", true, 0, "apt-get update -qq\napt-get install -y -qq --no-install-recommends " + packages + "\n"},
        {"user with sudo", "1000", true, 0,
         "sudo apt-get update -qq\napt-get update -qq\nsudo " + install + packages + "\napt-get install -y -qq "
         "--no-install-recommends " + packages + "\n"},
        {"user without sudo", "1000", false, 1, ""},
    };
    for (const Case& c : cases) {
        FakePath path;
        path.add("id", "echo " + c.uid);
        // dpkg-query exits 1 for every query and the expected logs show a full install; of the
        // fake programs, only apt-get and sudo write to the log.
        path.add("dpkg-query", "exit 1");
        path.add("node", "true");
        path.add("npm", "true");
        path.add("apt-get", "echo \"apt-get $*\" >> \"$LOG\"");
        if (c.sudo) path.add("sudo", "echo \"sudo $*\" >> \"$LOG\"\nexec \"$@\"");
        auto run = run_script(path, "setup", {});
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        EXPECT_EQ(path.log(), c.log) << c.name;
        if (c.status != 0) {
            EXPECT_EQ(run.err, "setup: not running as root and sudo is not available; as root, run: apt-get install " +
                                   packages + "\n");
        }
    }
}

// scripts/test installs and builds; asked for its usage or given an argument it does not know, it must do neither.
// Every program it could start is a stand-in that logs its call, so the log shows whether anything ran.
TEST(TestScript, AnswersHelpAndRefusesUnknownArgumentsBeforeRunningAnything) {
    // Compared byte for byte with standard output, so any change to the script's help text has to
    // be made here as well.
    const std::string usage =
        "usage: scripts/test [--help]\n"
        "\n"
        "Sets up, builds and runs every test. First it installs what is missing, through sudo when not run as root:\n"
        "  scripts/setup            the Debian packages of the build (apt-get) and the pinned parser sources\n"
        "                           (npm ci into third_party/node_modules)\n"
        "  scripts/rust-corpus      twelve librust-*-dev crates and their dependencies under "
        "/usr/share/cargo/registry,\n"
        "                           and a generated crate of about 22 MB under "
        "/usr/local/share/varkle-generated-corpus\n"
        "  scripts/portable-corpus  python3-django (/usr/lib/python3/dist-packages/django) and rxjs 7.8.2 under\n"
        "                           ${VARKLE_PORTABLE_CORPUS:-/usr/local/share/varkle-portable-corpus}/typescript\n"
        "Then it builds build/ and runs ctest, and builds again with AddressSanitizer and UndefinedBehaviorSanitizer "
        "to\n"
        "run the unit tests and each fuzz target for VARKLE_FUZZ_SECONDS (default 60) seconds; "
        "VARKLE_SKIP_SANITIZE=1\n"
        "skips that second pass.\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // Help, long or short, exits 0 and prints to stdout. An unknown argument exits 2 with a
    // message on stderr, and an extra argument after --help is refused the same way.
    const std::vector<Case> cases = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--bogus"}, 2, "", "test: unknown argument: --bogus (scripts/test --help shows the usage)\n"},
        {{"--help", "extra"}, 2, "", "test: unknown argument: extra (scripts/test --help shows the usage)\n"},
    };
    for (const Case& c : cases) {
        FakePath path;
        // Every program the script could start, mkdir and mktemp included, logs its name, so if
        // the log file is still absent at the end, none of them was started.
        for (const char* program : {"id", "sudo", "apt-get", "dpkg-query", "npm", "node", "nproc", "python3", "cmake",
                                    "ninja", "ctest", "mkdir", "clang++", "mktemp"})
            path.add(program, std::string("echo ") + program + " >> \"$LOG\"");
        auto run = run_script(path, "test", c.args);
        EXPECT_EQ(run.status, c.status) << c.args.front();
        EXPECT_EQ(run.out, c.out) << c.args.front();
        EXPECT_EQ(run.err, c.err) << c.args.front();
        EXPECT_FALSE(fs::exists(path.log_path())) << c.args.front() << " ran:\n" << path.log();
    }
}

}  // namespace
}  // namespace varkle
