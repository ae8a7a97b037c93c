#pragma once
// A file by its device and inode: the one file that every name, link and hard link of it leads to.

#include <sys/stat.h>

#include <optional>
#include <string>

namespace varkle::sys {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity identity_of(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// The file the path leads to, links followed; none when nothing is there.
inline std::optional<FileIdentity> file_identity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return identity_of(info);
}

// The regular file open on a descriptor; none for a device, a pipe, a socket or a descriptor that is not open.
inline std::optional<FileIdentity> regular_file_on(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return identity_of(info);
}

}  // namespace varkle::sys
