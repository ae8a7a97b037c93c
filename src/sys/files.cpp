/*
 * Reads and writes whole files through raw descriptors, retrying calls that a signal interrupts
 * and turning errno into Result failures. read_all does the reading for both the descriptor and
 * the path readers, which differ only in which file types they accept. write_file goes through
 * ReplacedFile, calling open, write_all and commit in that order and stopping at the first
 * failure.
 */
#include "sys/files.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sys/descriptor.hpp"
#include "sys/os_error.hpp"
#include "sys/replaced_file.hpp"

namespace varkle::sys {

Result<std::string> read_all(int fd, std::size_t limit) {
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        // Reserves only for a regular file with a known size, capped at the limit, so a file
        // larger than the limit never forces a reservation beyond it.
        bytes.reserve(std::min(static_cast<std::size_t>(info.st_size), limit));
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(last_os_error());
        }
        if (n == 0) break;
        // Written as limit minus size, which cannot wrap because the buffer never exceeds the
        // limit. With limit 100 and 90 bytes held, a read of 20 fails with EFBIG.
        if (static_cast<std::size_t>(n) > limit - bytes.size()) return fail(os_error(EFBIG));
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

Result<void> write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(last_os_error());
        }
        // After a short write, the pointer moves past the bytes taken and the loop writes the
        // rest.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return {};
}

Result<std::string> read_opened_file(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(last_os_error());
    if (S_ISDIR(info.st_mode)) return fail(os_error(EISDIR));
    // Sockets, FIFOs and devices fail here with a plain message rather than an OS text.
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    return read_all(fd);
}

Result<std::string> read_file(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; the type check then refuses it.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return fail(last_os_error());
    return read_opened_file(fd.get());
}

Result<std::string> read_named_file(const std::string& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return fail(last_os_error());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(last_os_error());
    if (S_ISDIR(info.st_mode)) return fail(os_error(EISDIR));
    // Pipes and character devices pass, while sockets and block devices still fail. Without
    // O_NONBLOCK, opening a FIFO waits for a writer, as a named pipe needs.
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) return fail("not a regular file");
    return read_all(fd.get());
}

Result<void> write_file(const std::string& path, std::string_view bytes) {
    ReplacedFile file;
    auto written = file.open(path);
    // Each step runs only when every step before it succeeded, and the first failure is the one
    // returned.
    if (written.ok()) written = write_all(file.descriptor(), bytes);
    if (written.ok()) written = file.commit();
    return written;
}

}  // namespace varkle::sys
