/*
 * Writes standard output and error through stdio. One shared error number keeps the first failure
 * on standard output, so later writes there are skipped and stdout_failure can report it.
 */
#include "sys/output.hpp"

#include <cerrno>
#include <cstdio>

#include "sys/os_error.hpp"

namespace varkle::sys {
namespace {

// The error number of the first failure on standard output; 0 while every write succeeded.
int stdout_errno = 0;

void keep_failure() {
    // When the failing call set no errno, EIO is kept instead, since 0 would mean no failure.
    if (stdout_errno == 0) stdout_errno = errno != 0 ? errno : EIO;
}

}  // namespace

void write_stdout(std::string_view bytes) {
    if (stdout_errno != 0 || bytes.empty()) return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) keep_failure();
}

void write_stderr(std::string_view bytes) {
    flush_stdout();
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void flush_stdout() {
    errno = 0;
    if (std::fflush(stdout) != 0 && stdout_errno == 0) keep_failure();
}

std::optional<std::string> stdout_failure() {
    if (stdout_errno == 0) return std::nullopt;
    return "cannot write to standard output: " + os_error(stdout_errno);
}

}  // namespace varkle::sys
