/*
 * Checks that `contracts validate` reads a policy from a FIFO to its end and prints what it prints
 * for the same policy read as a plain file. It also checks that an empty input is an invalid
 * policy and that a directory cannot be read, each with status 2.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "support/cli.hpp"

namespace varkle {
namespace {

using testing::run_varkle;

// A policy the user names may come from a pipe (`--policy <(...)`); it is read to its end.
TEST(NamedPolicyFile, PipesAndDevicesAreRead) {
    testing::TempDir dir;
    const std::string fifo = dir.path() + "/policy.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string policy = testing::read_text(testing::source_path("policies/rust-v1.json"));
    // Opening a FIFO for writing blocks until a reader opens it, and the command is that reader,
    // so writing on the test's own thread would hang.
    std::thread writer([&] {
        std::ofstream out(fifo, std::ios::binary);
        out << policy;
    });
    auto piped = run_varkle({"contracts", "validate", "--policy", fifo});
    writer.join();
    auto plain = run_varkle({"contracts", "validate", "--policy", testing::source_path("policies/rust-v1.json")});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, plain.out);

    // /dev/null yields zero bytes, so the parser meets end of input before any value, at column 0.
    auto empty = run_varkle({"contracts", "validate", "--policy", "/dev/null"});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err, "varkle: invalid policy: EOF while parsing a value at line 1 column 0\n");

    auto directory = run_varkle({"contracts", "validate", "--policy", dir.path()});
    EXPECT_EQ(directory.status, 2);
    EXPECT_EQ(directory.err, "varkle: cannot read policy: Is a directory (os error 21)\n");
}

}  // namespace
}  // namespace varkle
