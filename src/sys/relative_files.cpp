#include "sys/relative_files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varkle::sys {

Descriptor open_directory_at(int directory, const std::string& name) {
    return Descriptor(::openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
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
