// Exhaustion through the built program: an evidence file that never ends (/dev/zero) under a capped address
// space ends in a failed allocation, which the program reports as a message with status 2, not an abort.

#include <gtest/gtest.h>

#include <sched.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "input/git_fixture.hpp"
#include "support/cli.hpp"
#include "sys/process.hpp"
#include "sys/sanitizers.hpp"

namespace varkle {
namespace {

// Runs the request and expects the message alone, with status 2.
void expect_out_of_memory(sys::ProcessRequest request) {
    request.unset_environment.push_back("VARKLE_METRICS_FILE");
    auto run = sys::run_process(request);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->err, "varkle: out of memory\n");
    EXPECT_EQ(run->out, "");
    EXPECT_EQ(run->status, 2);
}

TEST(OutOfMemory, FailedAllocationIsAMessageAndStatusTwo) {
#if defined(VARKLE_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap allows";
#else
    testing::TempDir tree;
    tree.write("src/main.rs", "fn main() {}\n");
    sys::ProcessRequest request;
    request.program = "/bin/sh";
    // 256 MiB of address space: ample for this run, which the endless evidence text soon outgrows.
    request.arguments = {"-c", "ulimit -v 262144 && exec \"$0\" \"$@\"", VARKLE_BINARY, "check", "--path",
                         tree.path(), "--policy", testing::source_path("policies/rust-v1.json"), "--evidence",
                         "/dev/zero"};
    expect_out_of_memory(request);
#endif
}

// A pair budget far beyond memory reserves nothing: thousands of equal bodies give millions of reported pairs,
// which outgrow the capped address space and end with the same message, never an abort.
TEST(OutOfMemory, UnlimitedPairBudgetEndsWithTheMessage) {
#if defined(VARKLE_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap allows";
#else
    testing::TempDir tree;
    std::string source;
    for (int index = 0; index < 2500; ++index) {
        source += "pub fn f" + std::to_string(index) +
                  "(a: u32) -> u32 {\n    let b = a + 1;\n    let c = b * 2;\n    if c > 3 {\n        return c;\n"
                  "    }\n    c - b\n}\n";
    }
    tree.write("src/lib.rs", source);
    std::string policy = testing::read_text(testing::source_path("policies/rust-v1.json"));
    const std::string budget = "\"maximum_pairs\": 250000";
    ASSERT_NE(policy.find(budget), std::string::npos);
    policy.replace(policy.find(budget), budget.size(), "\"maximum_pairs\": 18446744073709551615");
    const std::string policy_path = tree.write("policy.json", policy);
    sys::ProcessRequest request;
    request.program = "/bin/sh";
    request.arguments = {"-c", "ulimit -v 262144 && exec \"$0\" \"$@\"", VARKLE_BINARY, "check", "--path",
                         tree.path(), "--policy", policy_path};
    request.unset_environment.push_back("VARKLE_METRICS_FILE");
    auto run = sys::run_process(request);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->err, "varkle: out of memory\n");
    EXPECT_EQ(run->status, 2);
#endif
}

// Why refusing thread starts shows nothing here, if it does not: the empty text where it does.
std::string refusal_not_shown() {
#if defined(VARKLE_ADDRESS_SANITIZER)
    return "AddressSanitizer's runtime must be loaded before any other library";
#else
    cpu_set_t cpus;
    if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) < 2)
        return "on one core the check starts no worker";
    return "";
#endif
}

// A thread that cannot start (its stack's memory, or the number of threads allowed, ran out) is the same exhaustion:
// the message and status 2, not an internal error. Every thread start fails here, the thread library's workers' and
// the program's own; a check of this size (80 KB, well above the size that runs on one thread) needs workers.
TEST(OutOfMemory, ThreadThatCannotStartIsOutOfMemory) {
    if (const std::string why = refusal_not_shown(); !why.empty()) GTEST_SKIP() << why;
    testing::TempDir tree;
    for (int index = 0; index < 1000; ++index) {
        const std::string n = std::to_string(index);
        tree.write("src/m" + n + ".py", "def f" + n + "(a):\n    b = a + " + n +
                                            "\n    if b > 3:\n        return b * 2\n    return b - 1\n");
    }
    sys::ProcessRequest request;
    request.program = VARKLE_BINARY;
    request.arguments = {"check", "--path", tree.path(), "--policy", testing::source_path("policies/python-v1.json"),
                         "--report", tree.path() + "/report.json"};
    request.environment["LD_PRELOAD"] = VARKLE_REFUSE_THREADS;
    expect_out_of_memory(request);
    EXPECT_EQ(testing::folder_names(tree.path()), std::set<std::string>{"src"});
}

// Every file below a folder (its Git repository included) with its bytes.
std::map<std::string, std::string> files_below(const std::string& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) found[entry.path().string()] = testing::read_text(entry.path().string());
    return found;
}

// However many threads start before the refusal, a check ends as it ends when every thread starts, or out of memory
// with nothing written; never as a pass where it blocks, nor without the history its repository has. Git's questions
// are begun on threads of their own, and a question whose thread cannot start is asked in place with its arguments.
// A small tree runs on the calling thread, so that the refusal meets each of those questions; a large one needs the
// thread library's workers too. The history rule blocks on the first commit, which changed four areas.
TEST(OutOfMemory, ThreadRefusedAtAnyStartEndsAsWithEveryThreadOrOutOfMemory) {
    if (const std::string why = refusal_not_shown(); !why.empty()) GTEST_SKIP() << why;
    std::string policy = testing::read_text(testing::source_path("policies/python-v1.json"));
    const std::string reported = R"("python.shotgun_surgery": {"version": 1, "mode": "report")";
    ASSERT_NE(policy.find(reported), std::string::npos);
    policy.replace(policy.find(reported), reported.size(),
                   R"("python.shotgun_surgery": {"version": 1, "mode": "required")");
    testing::TempDir outside;
    const std::string policy_path = outside.write("policy.json", policy);
    for (const int files_per_area : {1, 250}) {
        testing::GitRepo repo;
        repo.init();
        for (const std::string area : {"a", "b", "c", "d"}) {
            for (int index = 0; index < files_per_area; ++index) {
                const std::string n = std::to_string(index);
                repo.write(area + "/m" + n + ".py", "def f" + n + "(a):\n    b = a + " + n +
                                                        "\n    if b > 3:\n        return b * 2\n    return b - 1\n");
            }
        }
        repo.commit_all("four areas");
        const std::map<std::string, std::string> inputs = files_below(repo.path());
        const std::vector<std::string> arguments = {"check",     "--path",   repo.path(), "--policy",
                                                    policy_path, "--format", "json"};
        const testing::CliRun unlimited = testing::run_varkle(arguments);
        ASSERT_EQ(unlimited.status, 1) << unlimited.err;
        ASSERT_EQ(unlimited.err, "");
        for (int allowed = 0; allowed <= 12; ++allowed) {
            testing::CliOptions limited;
            limited.environment = {{"LD_PRELOAD", VARKLE_REFUSE_THREADS},
                                   {"VARKLE_THREAD_STARTS_ALLOWED", std::to_string(allowed)}};
            const testing::CliRun run = testing::run_varkle(arguments, limited);
            const std::string where = std::to_string(files_per_area) + " files per area, " + std::to_string(allowed) +
                                      " thread starts allowed";
            if (run.status == 2) {
                EXPECT_EQ(run.err, "varkle: out of memory\n") << where;
                EXPECT_EQ(run.out, "") << where;
            } else {
                EXPECT_EQ(run.status, unlimited.status) << where << ": " << run.err;
                EXPECT_EQ(run.err, unlimited.err) << where;
                EXPECT_EQ(run.out, unlimited.out) << where;
            }
            EXPECT_EQ(files_below(repo.path()), inputs) << where;
        }
    }
}

// Under a cap that lets the program start, a thread of the thread library can be the one that fails (a worker that
// cannot start a further worker, or whose allocation fails): that ends the command with a message and status 2
// too, never an abort nor an internal error. Which thread fails first depends on the cap and the core count, so a
// range of caps is tried.
TEST(OutOfMemory, ExhaustionOnAnyThreadIsAMessageAndStatusTwo) {
#if defined(VARKLE_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the caps allow";
#else
    struct Language {
        const char* policy;
        const char* extension;
        std::string (*source)(const std::string& n);
    };
    // Rust is read by the program's own parser, Python and TypeScript by the linked grammars' C runtime.
    const Language languages[] = {
        {"policies/rust-v1.json", ".rs",
         [](const std::string& n) {
             return "pub fn f" + n + "(a: u32) -> u32 {\n    let b = a + " + n +
                    ";\n    if b > 3 { b * 2 } else { b - 1 }\n}\npub struct S" + n + " { x: u32, y: u32 }\n";
         }},
        {"policies/python-v1.json", ".py",
         [](const std::string& n) {
             return "def f" + n + "(a):\n    b = a + " + n +
                    "\n    if b > 3:\n        return b * 2\n    return b - 1\n\n\nclass S" + n + ":\n    x = 1\n";
         }},
        {"policies/typescript-v1.json", ".ts",
         [](const std::string& n) {
             return "export function f" + n + "(a: number): number {\n  const b = a + " + n +
                    ";\n  return b > 3 ? b * 2 : b - 1;\n}\nexport class S" + n + " {\n  x = 1;\n}\n";
         }},
    };
    for (const Language& language : languages) {
        testing::TempDir tree;
        for (int index = 0; index < 200; ++index) {
            const std::string n = std::to_string(index);
            tree.write("src/m" + n + language.extension, language.source(n));
        }
        for (int mebibytes = 60; mebibytes <= 300; mebibytes += 10) {
            sys::ProcessRequest request;
            request.program = "/bin/sh";
            request.arguments = {
                "-c",          "ulimit -v " + std::to_string(mebibytes * 1024) + " && exec \"$0\" \"$@\"",
                VARKLE_BINARY, "check",
                "--path",      tree.path(),
                "--policy",    testing::source_path(language.policy)};
            request.unset_environment.push_back("VARKLE_METRICS_FILE");
            auto run = sys::run_process(request);
            ASSERT_TRUE(run.ok()) << run.error();
            EXPECT_LE(run->status, 2) << language.policy << ", " << mebibytes << " MiB: " << run->err;
            EXPECT_EQ(run->err.find("terminate called"), std::string::npos)
                << language.policy << ", " << mebibytes << " MiB: " << run->err;
            EXPECT_EQ(run->err.find("internal error"), std::string::npos)
                << language.policy << ", " << mebibytes << " MiB: " << run->err;
        }
    }
#endif
}

}  // namespace
}  // namespace varkle
