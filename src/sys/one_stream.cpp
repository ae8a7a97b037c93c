/*
 * Tells whether writes through two descriptors land one after another: equal numbers, both
 * appending, or one open shared by both, which kcmp compares and, where kcmp fails, a status flag
 * flipped on the first and read back through the second.
 */
#include "sys/one_stream.hpp"

#include <fcntl.h>
#include <linux/kcmp.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace varkle::sys {
namespace {

bool appends(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_APPEND) != 0;
}

bool one_open(int first, int second) {
    const pid_t self = ::getpid();
    // kcmp gives 0 for one open, a positive order for two, and -1 when the call fails, which falls
    // through to the flag test.
    const long compared = ::syscall(SYS_kcmp, self, self, KCMP_FILE, first, second);
    if (compared >= 0) return compared == 0;
    return one_open_by_status_flags(first, second);
}

}  // namespace

// The status flags belong to the open, not to the descriptor. What cannot be told counts as two opens.
bool one_open_by_status_flags(int first, int second) {
    const int flags = ::fcntl(first, F_GETFL);
    const int other = ::fcntl(second, F_GETFL);
    if (flags < 0 || other < 0 || (flags & O_NONBLOCK) != (other & O_NONBLOCK)) return false;
    // Only O_NONBLOCK is flipped, and the first's flags are put back right after the second is
    // read.
    if (::fcntl(first, F_SETFL, flags ^ O_NONBLOCK) != 0) return false;
    const int seen = ::fcntl(second, F_GETFL);
    (void)::fcntl(first, F_SETFL, flags);
    return seen >= 0 && (seen & O_NONBLOCK) != (other & O_NONBLOCK);
}

bool one_stream(int first, int second) {
    return first == second || (appends(first) && appends(second)) || one_open(first, second);
}

}  // namespace varkle::sys
