#include "sys/paths.hpp"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "sys/file_identity.hpp"
#include "sys/os_error.hpp"
#include "sys/path_destination.hpp"

namespace varkle::sys {

std::vector<std::string> path_components(std::string_view path) {
    std::vector<std::string> names;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        if (!name.empty() && name != ".") names.emplace_back(name);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return names;
}

std::string absolute_path(const std::vector<std::string>& components) {
    if (components.empty()) return "/";
    std::string path;
    for (const std::string& name : components) path += "/" + name;
    return path;
}

Result<std::string> current_directory() {
    std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
    if (!path) return fail(last_os_error());
    return std::string(path.get());
}

std::string temporary_directory() {
    const char* value = std::getenv("TMPDIR");
    if (value == nullptr || *value == '\0') return "/tmp";
    return value;
}

bool create_directories(const std::string& path, mode_t mode) {
    std::string prefix;
    for (const std::string& name : path_components(path)) {
        prefix += "/" + name;
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(prefix.empty() ? "/" : prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> canonical_path(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

namespace {

// What a path names for writing: the file there, if any, and what creating it would make: a name in a folder known by
// its device and inode, or a descriptor (a key no name has), or the path as written when the way cannot be followed
// (a folder that is not there).
struct Named {
    std::optional<FileIdentity> file;
    std::optional<FileIdentity> folder;
    std::string name;
};

Named named(const std::string& path) {
    const std::optional<PathDestination> destination = path_destination(path);
    if (!destination) return {file_identity(path), std::nullopt, path};
    struct stat info {};
    if (destination->descriptor) {
        const bool open = ::fstat(*destination->descriptor, &info) == 0;
        // No path holds a NUL.
        return {open ? std::optional(identity_of(info)) : std::nullopt, std::nullopt,
                std::string(1, '\0') + std::to_string(*destination->descriptor)};
    }
    Named result{std::nullopt, std::nullopt, destination->name};
    if (::fstatat(destination->folder.get(), destination->name.c_str(), &info, 0) == 0) result.file = identity_of(info);
    if (::fstat(destination->folder.get(), &info) == 0) result.folder = identity_of(info);
    return result;
}

}  // namespace

bool same_file(const std::string& first, const std::string& second) {
    const Named one = named(first);
    const Named other = named(second);
    if (one.file || other.file) return one.file == other.file;
    return one.folder == other.folder && one.name == other.name;
}

}  // namespace varkle::sys
