#include "sys/relative_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "sys/paths.hpp"

namespace varkle::sys {

namespace {

// Why a directory-only open of `name` in `directory` just failed: ELOOP when `name` is a link, which such an open
// refuses with ENOTDIR as it refuses a file.
int failed_directory_open(int directory, const std::string& name) {
    const int error = errno;
    struct stat info {};
    if (error == ENOTDIR && ::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode))
        return ELOOP;
    return error;
}

// The length of the longest common prefix of the two; long paths are compared a block at a time.
std::size_t common_prefix(std::string_view first, std::string_view second) {
    const std::size_t length = std::min(first.size(), second.size());
    constexpr std::size_t kBlock = 64;
    std::size_t at = 0;
    while (at + kBlock <= length && std::memcmp(first.data() + at, second.data() + at, kBlock) == 0) at += kBlock;
    while (at < length && first[at] == second[at]) ++at;
    return at;
}

// The folders on the way are only passed through (O_PATH), which, as a path lookup does, needs the right to search
// them but not to read them.
constexpr int kPassed = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder that every component but the last leads to from `current`, each entered through no link.
Descriptor pass_through(Descriptor current, const std::vector<std::string>& components, int& error) {
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        Descriptor next(::openat(current.get(), components[i].c_str(), kPassed));
        if (!next.valid()) {
            error = failed_directory_open(current.get(), components[i]);
            return next;
        }
        current = std::move(next);
    }
    return current;
}

}  // namespace

Descriptor open_directory_at(int directory, const std::string& name) {
    return Descriptor(::openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

Descriptor open_directory_at(int directory, const std::string& name, int& error) {
    Descriptor opened = open_directory_at(directory, name);
    if (!opened.valid()) error = failed_directory_open(directory, name);
    return opened;
}

Descriptor open_directory_path(const std::vector<std::string>& components) {
    int error = 0;
    return open_directory_path(components, error);
}

Descriptor open_directory_path(const std::vector<std::string>& components, int& error) {
    Descriptor current(::open("/", components.empty() ? O_RDONLY | O_DIRECTORY | O_CLOEXEC : kPassed));
    if (!current.valid()) {
        error = errno;
        return current;
    }
    if (components.empty()) return current;
    current = pass_through(std::move(current), components, error);
    if (!current.valid()) return current;
    return open_directory_at(current.get(), components.back(), error);
}

bool make_directory_at(int directory, const std::string& name, mode_t mode) {
    return ::mkdirat(directory, name.c_str(), mode) == 0 || errno == EEXIST;
}

Descriptor open_regular_file_at(int directory, const std::string& name) {
    int error = 0;
    return open_regular_file_at(directory, name, error);
}

Descriptor open_regular_file_at(int directory, const std::string& name, int& error) {
    Descriptor file(::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0) {
        error = errno;
        return Descriptor();
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return Descriptor();
    }
    return file;
}

Descriptor open_regular_file_along(int directory, std::string_view path, int& error) {
    const std::vector<std::string> components = path_components(path);
    if (components.empty()) {
        error = EISDIR;
        return Descriptor();
    }
    Descriptor current(path.starts_with('/') ? ::open("/", kPassed) : ::openat(directory, ".", kPassed));
    if (!current.valid()) {
        error = errno;
        return current;
    }
    current = pass_through(std::move(current), components, error);
    if (!current.valid()) return current;
    return open_regular_file_at(current.get(), components.back(), error);
}

Descriptor FilesBelow::open(std::string_view relative, int& error) {
    const std::size_t last = relative.rfind('/');
    const std::string_view folder = last == std::string_view::npos ? std::string_view() : relative.substr(0, last);
    // The folders entered that lead to the file stay entered: the longest run of whole names the two paths share.
    const std::string& entered = folders_.path();
    std::size_t shared = common_prefix(entered, folder);
    const auto ends_name = [](std::string_view path, std::size_t at) { return at == path.size() || path[at] == '/'; };
    if (!ends_name(entered, shared) || !ends_name(folder, shared)) {
        const std::size_t slash = shared == 0 ? std::string::npos : entered.rfind('/', shared - 1);
        shared = slash == std::string::npos ? 0 : slash;
    }
    while (folders_.path().size() > shared) folders_.leave();
    for (std::size_t start = shared; start < folder.size();) {
        if (start > 0) ++start;  // past the "/" after the folder before
        const std::size_t end = std::min(folder.find('/', start), folder.size());
        if (!folders_.enter(std::string(folder.substr(start, end - start)), error)) return Descriptor();
        start = end;
    }
    const int directory = folders_.current(error);
    if (directory < 0) return Descriptor();
    const std::string name(relative.substr(last == std::string_view::npos ? 0 : last + 1));
    Descriptor file(::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) error = errno;
    return file;
}

Descriptor create_exclusive_at(int directory, const std::string& name, mode_t mode) {
    return Descriptor(
        ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
}

bool private_to_user(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace varkle::sys
