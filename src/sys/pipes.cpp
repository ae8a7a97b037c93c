/*
 * Reads a child's two output pipes into two strings, polling both and reading whichever is ready
 * until each reaches end of file. Every descriptor it was given is closed on every return.
 */
#include "sys/pipes.hpp"

#include <cerrno>
#include <unistd.h>

#include "sys/os_error.hpp"

namespace varkle::sys {

Result<void> drain_pipes(int out_fd, int err_fd, std::string& out, std::string& err, PollFunction poll) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    auto close_all = [&] {
        for (pollfd& f : fds)
            if (f.fd >= 0) ::close(f.fd);
    };
    int open_count = 2;
    char buffer[65536];
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            close_all();
            return fail(os_error(saved));
        }
        for (pollfd& f : fds) {
            // A finished entry keeps fd -1, which poll ignores. Any nonzero revents (readable,
            // hang-up or error) leads to a read.
            if (f.fd < 0 || f.revents == 0) continue;
            const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[&f - fds]->append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int saved = errno;
                close_all();
                return fail(os_error(saved));
            }
            ::close(f.fd);
            f.fd = -1;
            --open_count;
        }
    }
    return {};
}

}  // namespace varkle::sys
