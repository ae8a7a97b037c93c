#include "sys/files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sys/os_error.hpp"

namespace varkle::sys {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

Result<std::string> read_descriptor(Descriptor& fd, const struct stat& info) {
    std::string bytes;
    if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(last_os_error());
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace

Result<std::string> read_file(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; the type check then refuses it.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return fail(last_os_error());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(last_os_error());
    if (S_ISDIR(info.st_mode)) return fail(os_error(EISDIR));
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    return read_descriptor(fd, info);
}

Result<std::string> read_named_file(const std::string& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return fail(last_os_error());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(last_os_error());
    if (S_ISDIR(info.st_mode)) return fail(os_error(EISDIR));
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) return fail("not a regular file");
    return read_descriptor(fd, info);
}

Result<void> write_file(const std::string& path, std::string_view bytes) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return fail(last_os_error());
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd.get(), p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(last_os_error());
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd.release()) != 0) return fail(last_os_error());
    return {};
}

}  // namespace varkle::sys
