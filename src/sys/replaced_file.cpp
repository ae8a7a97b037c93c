#include "sys/replaced_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "sys/os_error.hpp"
#include "sys/output.hpp"
#include "sys/path_destination.hpp"

namespace varkle::sys {
namespace {

// Attempts at a free temporary name before the last error is given up on; each attempt takes the next number.
constexpr int TEMPORARY_ATTEMPTS = 100;

// How an output path is written.
struct OutputWay {
    enum class Kind { descriptor, in_place, replaced };
    Kind kind = Kind::in_place;
    int descriptor = -1;
    Descriptor folder;                    // replaced: the folder that takes the file
    std::string name;                     // and the name in it to rename the temporary to
    std::optional<struct stat> existing;  // replaced: the file now at that name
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
    OutputWay way;  // in place: the path opened as given
    // Paths the walk cannot follow are opened as given, so that the error is the system's own.
    if (path.empty() || path.back() == '/') return way;
    std::optional<PathDestination> destination = path_destination(path);
    if (!destination) return way;
    if (destination->descriptor) {
        way.kind = OutputWay::Kind::descriptor;
        way.descriptor = *destination->descriptor;
        return way;
    }
    struct stat existing {};
    if (::fstatat(destination->folder.get(), destination->name.c_str(), &existing, 0) == 0) {
        if (const std::optional<int> stream = standard_stream_on(existing)) {
            way.kind = OutputWay::Kind::descriptor;
            way.descriptor = *stream;
            return way;
        }
        if (!S_ISREG(existing.st_mode)) return way;
        way.existing = existing;
    }
    // The folder as the walk reached it: the name is looked up in it alone, however deep it lies.
    way.kind = OutputWay::Kind::replaced;
    way.folder = std::move(destination->folder);
    way.name = std::move(destination->name);
    return way;
}

// A name of its own in the output's folder, short whatever the output's name: the process's number and a count.
std::string temporary_name() {
    static std::atomic<unsigned> made{0};
    return ".varkle." + std::to_string(::getpid()) + "." + std::to_string(made++) + ".tmp";
}

// Whether the folder is marked to only grow (`chattr +a`): a name made in it can be neither renamed nor removed.
bool folder_only_appends(int folder) {
    struct statx status {};
    if (::statx(folder, "", AT_EMPTY_PATH, 0, &status) != 0) return false;
    return (status.stx_attributes_mask & STATX_ATTR_APPEND) != 0 && (status.stx_attributes & STATX_ATTR_APPEND) != 0;
}

InPlaceGuard& in_place_guard() {
    static InPlaceGuard guard;
    return guard;
}

}  // namespace

void guard_in_place_writes(InPlaceGuard guard) { in_place_guard() = std::move(guard); }

ReplacedFile::~ReplacedFile() {
    if (fd_ >= 0 && owned_) ::close(fd_);
}

Result<void> ReplacedFile::open(const std::string& path) {
    OutputWay way = output_way(path);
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
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) return fail(last_os_error());
        if (auto guarded = guard_in_place(path, std::nullopt); !guarded.ok()) return guarded;
        if (!cut_in_place()) return fail(last_os_error());
        return {};
    }
    folder_ = std::move(way.folder);
    const bool replacing = way.existing.has_value();
    // A folder that only grows could neither rename a temporary nor remove it: none is made there.
    const bool only_appends = folder_only_appends(folder_.get());
    int error = EPERM;
    for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS && !only_appends; ++attempt) {
        // Held before the file exists, so that no moment passes in which a signal would leave it behind.
        temporary_.emplace(folder_.get(), temporary_name());
        fd_ = ::openat(folder_.get(), temporary_->name().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            target_ = way.name;
            // The replacement keeps the permissions of the file it replaces.
            if (replacing) (void)::fchmod(fd_, way.existing->st_mode & 07777);
            return {};
        }
        error = errno;
        // The name is not ours to remove: it was never created, or is another's file.
        temporary_->release();
        temporary_.reset();
        if (error != EEXIST) break;
    }
    // A folder that takes no temporary (its permissions, or it only grows) can still hold a file the user may write:
    // it is written in place, as a device is. A link put at the name meanwhile is not followed, as the rename would
    // not have followed it. A full disk is no such case: truncating the file there would lose what it held for a
    // write that is about to fail.
    const bool folder_refuses = error == EACCES || error == EPERM;
    if (!folder_refuses || (!replacing && !only_appends)) return fail(os_error(error));
    fd_ = ::openat(folder_.get(), way.name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (only_appends ? O_CREAT : 0),
                   0666);
    if (fd_ >= 0) {
        if (auto guarded = guard_in_place(path, way.name); !guarded.ok()) return guarded;
        if (cut_in_place()) return {};
    }
    const std::string in_place_error = last_os_error();
    return fail("cannot make a temporary file beside it: " + os_error(error) +
                "; cannot open it for writing: " + in_place_error);
}

Result<void> ReplacedFile::guard_in_place(const std::string& path, const std::optional<std::string>& name) {
    if (!in_place_guard()) return {};
    struct stat opened {};
    Result<void> guarded;
    if (::fstat(fd_, &opened) != 0) {
        guarded = fail(last_os_error());
    } else if (S_ISREG(opened.st_mode)) {
        guarded = in_place_guard()(
            path, WrittenFile{identity_of(opened), opened.st_nlink == 1 ? name : std::nullopt, std::nullopt});
    }
    if (!guarded.ok()) (void)close();
    return guarded;
}

bool ReplacedFile::cut_in_place() {
    struct stat opened {};
    if (::fstat(fd_, &opened) == 0 && !S_ISREG(opened.st_mode)) return true;
    if (::ftruncate(fd_, 0) == 0) return true;
    const int error = errno;
    (void)close();
    errno = error;
    return false;
}

bool written_by_name(const std::string& path) { return output_way(path).kind == OutputWay::Kind::replaced; }

std::optional<WrittenFile> written_file(const std::string& path) {
    const OutputWay way = output_way(path);
    if (way.kind == OutputWay::Kind::descriptor) {
        const std::optional<FileIdentity> file = regular_file_on(way.descriptor);
        if (!file) return std::nullopt;
        return WrittenFile{*file, std::nullopt, way.descriptor};
    }
    if (way.kind != OutputWay::Kind::replaced || !way.existing) return std::nullopt;
    return WrittenFile{identity_of(*way.existing), way.existing->st_nlink == 1 ? std::optional(way.name) : std::nullopt,
                       std::nullopt};
}

Result<void> ReplacedFile::close() {
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && owned_ && ::close(fd) != 0) return fail(last_os_error());
    return {};
}

Result<void> ReplacedFile::commit() {
    if (auto closed = close(); !closed.ok()) return closed;
    if (!temporary_) return {};
    if (::renameat(folder_.get(), temporary_->name().c_str(), folder_.get(), target_.c_str()) != 0)
        return fail(last_os_error());
    temporary_->release();
    temporary_.reset();
    return {};
}

}  // namespace varkle::sys
