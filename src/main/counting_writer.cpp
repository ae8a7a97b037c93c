#include "main/counting_writer.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "sys/os_error.hpp"

namespace varkle::cli {
namespace {
constexpr std::size_t BUFFER_SIZE = 1 << 16;
}

Result<void> CountingWriter::write(std::string_view bytes) {
    auto written = inner_.write(bytes);
    if (written.ok()) bytes_ += bytes.size();
    return written;
}

BufferedFile::~BufferedFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result<void> BufferedFile::open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) return fail(sys::last_os_error());
    return {};
}

namespace {

Result<void> write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(sys::last_os_error());
        }
        if (n == 0) return fail("failed to write whole buffer");
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

Result<void> BufferedFile::drain() {
    auto written = write_all(fd_, buffer_);
    buffer_.clear();
    return written;
}

Result<void> BufferedFile::write(std::string_view bytes) {
    // Long texts go out as they are, after what is buffered, rather than through the buffer.
    if (bytes.size() >= BUFFER_SIZE) {
        if (auto drained = drain(); !drained.ok()) return drained;
        return write_all(fd_, bytes);
    }
    buffer_.append(bytes);
    if (buffer_.size() >= BUFFER_SIZE) return drain();
    return {};
}

Result<void> BufferedFile::flush() { return drain(); }

Result<void> StandardOutput::write(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) return fail(sys::last_os_error());
    return {};
}

Result<void> StandardOutput::flush() {
    if (std::fflush(stdout) != 0) return fail(sys::last_os_error());
    return {};
}

}  // namespace varkle::cli
