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

FolderAndName folder_and_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

namespace {

// What a path that names no existing file would create: the name its links lead to, or the descriptor it names;
// the path as written when the way cannot be followed (a folder that is not there).
std::string created_at(const std::string& path) {
    const std::optional<PathDestination> destination = path_destination(path);
    if (!destination) return path;
    // No path holds a NUL: the key of a descriptor is never a name's.
    if (destination->descriptor) return std::string(1, '\0') + std::to_string(*destination->descriptor);
    return destination->name;
}

}  // namespace

bool same_file(const std::string& first, const std::string& second) {
    const std::optional<FileIdentity> first_identity = file_identity(first);
    const std::optional<FileIdentity> second_identity = file_identity(second);
    if (first_identity || second_identity) return first_identity == second_identity;
    return created_at(first) == created_at(second);
}

}  // namespace varkle::sys
