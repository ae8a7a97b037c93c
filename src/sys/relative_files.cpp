#include "sys/relative_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <cstddef>
#include <utility>

namespace varkle::sys {

Descriptor open_directory_at(int directory, const std::string& name) {
    return Descriptor(::openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

Descriptor open_directory_at(int directory, const std::string& name, int& error) {
    Descriptor opened = open_directory_at(directory, name);
    if (opened.valid()) return opened;
    error = errno;
    // A link refuses a directory-only open with ENOTDIR, as a file does: look at the entry itself.
    struct stat info {};
    if (error == ENOTDIR && ::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode))
        error = ELOOP;
    return opened;
}

Descriptor open_directory_path(const std::vector<std::string>& components) {
    Descriptor current(::open("/", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    for (const std::string& name : components) {
        if (!current.valid()) break;
        current = open_directory_at(current.get(), name);
    }
    return current;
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
    std::size_t depth = 0;  // the folders of `relative` open so far
    std::size_t start = 0;
    for (std::size_t slash = relative.find('/'); slash != std::string_view::npos;
         start = slash + 1, slash = relative.find('/', start)) {
        const std::string_view name = relative.substr(start, slash - start);
        if (depth < folders_.size() && folders_[depth].first == name) {
            ++depth;
            continue;
        }
        folders_.erase(folders_.begin() + static_cast<std::ptrdiff_t>(depth), folders_.end());
        Descriptor folder =
            open_directory_at(depth == 0 ? directory_ : folders_.back().second.get(), std::string(name), error);
        if (!folder.valid()) return folder;
        folders_.emplace_back(std::string(name), std::move(folder));
        ++depth;
    }
    folders_.erase(folders_.begin() + static_cast<std::ptrdiff_t>(depth), folders_.end());
    const std::string name(relative.substr(start));
    Descriptor file(::openat(folders_.empty() ? directory_ : folders_.back().second.get(), name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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
