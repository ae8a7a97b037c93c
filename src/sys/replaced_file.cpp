#include "sys/replaced_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "sys/os_error.hpp"
#include "sys/paths.hpp"

namespace varkle::sys {
namespace {

// Attempts at a free temporary name before the last error is given up on; each attempt takes the next number.
constexpr int TEMPORARY_ATTEMPTS = 100;

// The name to replace: the path itself, or the file a link at the path leads to. None when the name must be
// written in place.
std::optional<std::string> replaced_name(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return std::nullopt;
    if (path.empty() || path.back() == '/') return std::nullopt;
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return path;
    return canonical_path(path);
}

}  // namespace

ReplacedFile::~ReplacedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

Result<void> ReplacedFile::open(const std::string& path) {
    const std::optional<std::string> target = replaced_name(path);
    if (!target) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) return fail(last_os_error());
        return {};
    }
    const FolderAndName parts = folder_and_name(*target);
    struct stat existing {};
    const bool replacing = ::stat(target->c_str(), &existing) == 0;
    for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; ++attempt) {
        std::string temporary =
            parts.folder + "." + parts.name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
        fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno == EEXIST) continue;
        if (fd_ < 0) return fail(last_os_error());
        temporary_ = std::move(temporary);
        target_ = *target;
        // The replacement keeps the permissions of the file it replaces.
        if (replacing) (void)::fchmod(fd_, existing.st_mode & 07777);
        return {};
    }
    return fail(last_os_error());
}

Result<void> ReplacedFile::commit() {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) return fail(last_os_error());
    if (temporary_.empty()) return {};
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(last_os_error());
    temporary_.clear();
    return {};
}

}  // namespace varkle::sys
