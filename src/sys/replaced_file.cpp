#include "sys/replaced_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "sys/os_error.hpp"
#include "sys/output.hpp"
#include "sys/path_destination.hpp"
#include "sys/paths.hpp"

namespace varkle::sys {
namespace {

// Attempts at a free temporary name before the last error is given up on; each attempt takes the next number.
constexpr int TEMPORARY_ATTEMPTS = 100;

// How an output path is written.
struct OutputWay {
    enum class Kind { descriptor, in_place, replaced };
    Kind kind = Kind::in_place;
    int descriptor = -1;
    std::string name;  // in place: the path to open; replaced: the name to rename the temporary to
};

bool open_for_writing(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// The standard stream open for writing on that file, if any: output, then error, then input.
std::optional<int> standard_stream_on(const struct stat& file) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
        struct stat stream {};
        if (open_for_writing(fd) && ::fstat(fd, &stream) == 0 && stream.st_dev == file.st_dev &&
            stream.st_ino == file.st_ino)
            return fd;
    }
    return std::nullopt;
}

OutputWay output_way(const std::string& path) {
    const OutputWay in_place{OutputWay::Kind::in_place, -1, path};
    // Paths the walk cannot follow are opened as given, so that the error is the system's own.
    if (path.empty() || path.back() == '/') return in_place;
    const std::optional<PathDestination> destination = path_destination(path);
    if (!destination) return in_place;
    if (destination->descriptor) return {OutputWay::Kind::descriptor, *destination->descriptor, {}};
    struct stat existing {};
    if (::stat(destination->name.c_str(), &existing) == 0) {
        if (const std::optional<int> stream = standard_stream_on(existing))
            return {OutputWay::Kind::descriptor, *stream, {}};
        if (!S_ISREG(existing.st_mode)) return in_place;
    }
    // Without a link on the way the name stays as written: a relative name keeps clear of the length limit.
    return {OutputWay::Kind::replaced, -1, destination->through_link ? destination->name : path};
}

}  // namespace

ReplacedFile::~ReplacedFile() {
    if (fd_ >= 0 && owned_) ::close(fd_);
}

Result<void> ReplacedFile::open(const std::string& path) {
    const OutputWay way = output_way(path);
    if (way.kind == OutputWay::Kind::descriptor) {
        if (!open_for_writing(way.descriptor)) return fail(os_error(EBADF));
        // What the program printed before comes first.
        flush_stdout();
        fd_ = way.descriptor;
        owned_ = false;
        return {};
    }
    owned_ = true;
    if (way.kind == OutputWay::Kind::in_place) {
        fd_ = ::open(way.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) return fail(last_os_error());
        return {};
    }
    const FolderAndName parts = folder_and_name(way.name);
    struct stat existing {};
    const bool replacing = ::stat(way.name.c_str(), &existing) == 0;
    int error = 0;
    for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; ++attempt) {
        // Held before the file exists, so that no moment passes in which a signal would leave it behind.
        temporary_.emplace(parts.folder + "." + parts.name + "." + std::to_string(::getpid()) + "." +
                           std::to_string(attempt) + ".tmp");
        fd_ = ::open(temporary_->path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            target_ = way.name;
            // The replacement keeps the permissions of the file it replaces.
            if (replacing) (void)::fchmod(fd_, existing.st_mode & 07777);
            return {};
        }
        error = errno;
        // The name is not ours to remove: it was never created, or is another's file.
        temporary_->release();
        temporary_.reset();
        if (error != EEXIST) break;
    }
    // A folder that takes no new file (its permissions, a name too long for the temporary's suffix) can still hold a
    // file the user may write: it is written in place, as a device is. A link put at the name meanwhile is not
    // followed, as the rename would not have followed it. A full disk is no such case: truncating the file there
    // would lose what it held for a write that is about to fail.
    const bool folder_refuses = error == EACCES || error == EPERM || error == ENAMETOOLONG;
    if (!replacing || !folder_refuses) return fail(os_error(error));
    fd_ = ::open(way.name.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ >= 0) return {};
    const std::string in_place_error = last_os_error();
    return fail("cannot make a temporary file beside it: " + os_error(error) +
                "; cannot open it for writing: " + in_place_error);
}

bool written_by_name(const std::string& path) { return output_way(path).kind == OutputWay::Kind::replaced; }

Result<void> ReplacedFile::close() {
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && owned_ && ::close(fd) != 0) return fail(last_os_error());
    return {};
}

Result<void> ReplacedFile::commit() {
    if (auto closed = close(); !closed.ok()) return closed;
    if (!temporary_) return {};
    if (::rename(temporary_->path().c_str(), target_.c_str()) != 0) return fail(last_os_error());
    temporary_->release();
    temporary_.reset();
    return {};
}

}  // namespace varkle::sys
