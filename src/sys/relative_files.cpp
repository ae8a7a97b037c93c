#include "sys/relative_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <cstddef>
#include <utility>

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
    // The folders on the way are only passed through (O_PATH), which, as a path lookup does, needs the right to
    // search them but not to read them.
    constexpr int kPassed = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    Descriptor current(::open("/", components.empty() ? O_RDONLY | O_DIRECTORY | O_CLOEXEC : kPassed));
    if (!current.valid()) {
        error = errno;
        return current;
    }
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        Descriptor next(::openat(current.get(), components[i].c_str(), kPassed));
        if (!next.valid()) {
            error = failed_directory_open(current.get(), components[i]);
            return next;
        }
        current = std::move(next);
    }
    if (components.empty()) return current;
    return open_directory_at(current.get(), components.back(), error);
}

bool make_directory_at(int directory, const std::string& name, mode_t mode) {
    return ::mkdirat(directory, name.c_str(), mode) == 0 || errno == EEXIST;
}

Descriptor open_regular_file_at(int directory, const std::string& name) {
    Descriptor fd(::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return Descriptor();
    return fd;
}

Descriptor FilesBelow::open(std::string_view relative, int& error) {
    // The leading folders of `relative` that the path entered for the file before holds already stay entered.
    std::size_t depth = 0;
    std::size_t start = 0;
    std::size_t slash = relative.find('/');
    for (; slash != std::string_view::npos && depth < folders_.depth() &&
           folders_.name(depth) == relative.substr(start, slash - start);
         start = slash + 1, slash = relative.find('/', start))
        ++depth;
    while (folders_.depth() > depth) folders_.leave();
    for (; slash != std::string_view::npos; start = slash + 1, slash = relative.find('/', start))
        if (!folders_.enter(std::string(relative.substr(start, slash - start)), error)) return Descriptor();
    const int folder = folders_.current(error);
    if (folder < 0) return Descriptor();
    const std::string name(relative.substr(start));
    Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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
