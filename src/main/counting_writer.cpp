/*
 * Implements the report sinks. CountingWriter forwards to another sink and adds up only what that
 * sink accepted. BufferedFile gathers small writes in a string and sends them to its
 * sys::ReplacedFile's descriptor once 64 KiB have built up; finish then closes the file, and
 * commit also puts it in place. StandardOutput writes through the program's stdout helpers and
 * turns any failure they recorded into an error.
 */
#include "main/counting_writer.hpp"

#include <unistd.h>
#include <cerrno>

#include "sys/os_error.hpp"
#include "sys/output.hpp"

namespace varkle::cli {
namespace {
// 64 KiB is both the level that drains the buffer and the size at which a single write skips the
// buffer.
constexpr std::size_t BUFFER_SIZE = 1 << 16;
}

Result<void> CountingWriter::write(std::string_view bytes) {
    auto written = inner_.write(bytes);
    if (written.ok()) bytes_ += bytes.size();
    return written;
}

Result<void> BufferedFile::open(const std::string& path) { return file_.open(path); }

namespace {

// Loops because write may take only part of the bytes. EINTR is retried, and a return of zero
// fails instead of looping forever.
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
    auto written = write_all(file_.descriptor(), buffer_);
    // Cleared even when the write failed, so a later drain does not send the same bytes again.
    buffer_.clear();
    return written;
}

Result<void> BufferedFile::write(std::string_view bytes) {
    // Long texts go out as they are, after what is buffered, rather than through the buffer.
    if (bytes.size() >= BUFFER_SIZE) {
        if (auto drained = drain(); !drained.ok()) return drained;
        return write_all(file_.descriptor(), bytes);
    }
    buffer_.append(bytes);
    // For example, 60 KiB already buffered plus a 10 KiB write makes 70 KiB, which goes out in one
    // drain.
    if (buffer_.size() >= BUFFER_SIZE) return drain();
    return {};
}

Result<void> BufferedFile::finish() {
    if (auto drained = drain(); !drained.ok()) return drained;
    return file_.close();
}

Result<void> BufferedFile::commit() {
    // The buffer is flushed and the file closed before it takes its name, so the committed file is
    // complete.
    if (auto finished = finish(); !finished.ok()) return finished;
    return file_.commit();
}

// Through the program's own standard output, so that a lost write is said as for everything else printed there.
Result<void> StandardOutput::write(std::string_view bytes) {
    sys::write_stdout(bytes);
    if (auto lost = sys::stdout_failure()) return fail(*lost);
    return {};
}

Result<void> StandardOutput::flush() {
    sys::flush_stdout();
    if (auto lost = sys::stdout_failure()) return fail(*lost);
    return {};
}

}  // namespace varkle::cli
