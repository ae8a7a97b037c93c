#include "sys/pipes.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "sys/process.hpp"

namespace varkle::sys {
namespace {

// Two pipes whose writing ends have delivered `out` and `err` and are closed.
struct Filled {
    // Both stay -1 until the constructor stores the read ends.
    int out = -1;
    int err = -1;
    Filled(const std::string& out_bytes, const std::string& err_bytes) {
        int a[2];
        int b[2];
        if (::pipe2(a, O_CLOEXEC) != 0 || ::pipe2(b, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
        // These short writes fit in an empty pipe's buffer, so they complete before any reader
        // exists.
        EXPECT_EQ(::write(a[1], out_bytes.data(), out_bytes.size()), static_cast<ssize_t>(out_bytes.size()));
        EXPECT_EQ(::write(b[1], err_bytes.data(), err_bytes.size()), static_cast<ssize_t>(err_bytes.size()));
        ::close(a[1]);
        ::close(b[1]);
        out = a[0];
        err = b[0];
    }
};

// Counts calls to interrupted_once_poll. It is global, so tests reset it first.
int interrupted_calls = 0;

int failing_poll(pollfd*, nfds_t, int) {
    errno = ENOMEM;
    return -1;
}

// Only the first call fails with EINTR. Later calls go to the real poll.
int interrupted_once_poll(pollfd* fds, nfds_t count, int timeout) {
    if (interrupted_calls++ == 0) {
        errno = EINTR;
        return -1;
    }
    return ::poll(fds, count, timeout);
}

TEST(DrainPipes, ReadsBothStreamsAndRetriesAnInterruptedWait) {
    Filled pipes("out", "err");
    std::string out;
    std::string err;
    interrupted_calls = 0;
    EXPECT_TRUE(drain_pipes(pipes.out, pipes.err, out, err, interrupted_once_poll).ok());
    EXPECT_EQ(out, "out");
    EXPECT_EQ(err, "err");
    // A count above 1 shows drain_pipes waited again after the interruption.
    EXPECT_GT(interrupted_calls, 1);
}

TEST(DrainPipes, AFailedWaitIsAnErrorNotAShortOutput) {
    Filled pipes("out", "err");
    std::string out;
    std::string err;
    auto drained = drain_pipes(pipes.out, pipes.err, out, err, failing_poll);
    ASSERT_FALSE(drained.ok());
    // The error is the system message followed by "(os error N)". ENOMEM is 12 on Linux.
    EXPECT_EQ(drained.error(), "Cannot allocate memory (os error 12)");
    // Both descriptors were closed.
    EXPECT_EQ(::fcntl(pipes.out, F_GETFD), -1);
    EXPECT_EQ(::fcntl(pipes.err, F_GETFD), -1);
}

TEST(RunProcess, CapturesBothStreamsAndTheStatus) {
    ProcessRequest request;
    request.program = "/bin/sh";
    // Exit status 3 is distinct from the output, so status and streams are checked separately.
    request.arguments = {"-c", "printf out; printf err >&2; exit 3"};
    auto run = run_process(request);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->out, "out");
    EXPECT_EQ(run->err, "err");
    EXPECT_EQ(run->status, 3);
    // A working directory that does not exist makes run_process fail.
    request.directory = "/nonexistent-directory-for-varkle";
    EXPECT_FALSE(run_process(request).ok());
}

TEST(RunProcess, GivesTheInputWhileTheOutputIsDrained) {
    // Far more than a pipe holds, in and out: the child reads its input at its own pace.
    std::string input;
    // Numbered lines are appended until the input reaches 4 MiB, far beyond a pipe's capacity.
    // Writing it all before draining output would block both sides.
    for (int i = 0; input.size() < (4u << 20); ++i) input += std::to_string(i) + "\n";
    ProcessRequest request;
    request.program = "cat";
    request.input = input;
    auto run = run_process(request);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->status, 0);
    // EXPECT_TRUE keeps a mismatch from printing both multi-megabyte strings.
    EXPECT_TRUE(run->out == input);
    // With empty input, cat sees end of input at once and writes nothing.
    request.input.clear();
    run = run_process(request);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->out, "");
}

}  // namespace
}  // namespace varkle::sys
