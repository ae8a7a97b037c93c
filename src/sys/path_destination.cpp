#include "sys/path_destination.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <deque>
#include <string_view>
#include <vector>

#include "sys/paths.hpp"

namespace varkle::sys {
namespace {

// As many links as Linux follows in one lookup before it gives up with ELOOP.
constexpr int MAX_LINKS_FOLLOWED = 40;

// The text of the link `name` in the folder.
std::optional<std::string> link_text(int folder, const char* name) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name, text.data(), text.size());
        if (length < 0) return std::nullopt;
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// A descriptor number as /proc spells it: decimal digits without a leading zero.
std::optional<int> descriptor_number(std::string_view text) {
    if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// Whether a /proc folder name is this process: its number, or what /proc/self leads to (which differs from getpid()
// when /proc belongs to another PID namespace).
bool is_this_process(std::string_view name) {
    static const std::string own_number = std::to_string(::getpid());
    static const std::optional<std::string> own_link = link_text(AT_FDCWD, "/proc/self");
    return name == "self" || name == "thread-self" || name == own_number || (own_link && name == *own_link);
}

// The descriptor named by a folder free of links followed by names still to look up: /dev/fd/N, /dev/stdin,
// /dev/stdout, /dev/stderr, /proc/PID/fd/N and /proc/PID/task/TID/fd/N of this process. Known by their names, so
// they are recognised without /proc too.
std::optional<int> named_descriptor(const std::vector<std::string>& folder, const std::deque<std::string>& rest) {
    constexpr std::size_t LONGEST = 6;  // proc PID task TID fd N
    if (folder.size() + rest.size() > LONGEST) return std::nullopt;
    std::vector<std::string_view> path(folder.begin(), folder.end());
    path.insert(path.end(), rest.begin(), rest.end());
    const std::size_t size = path.size();
    if (size == 2 && path[0] == "dev") {
        if (path[1] == "stdin") return 0;
        if (path[1] == "stdout") return 1;
        if (path[1] == "stderr") return 2;
    }
    if (size < 3 || path[size - 2] != "fd") return std::nullopt;
    const bool named = (size == 3 && path[0] == "dev") ||
                       (size == 4 && path[0] == "proc" && is_this_process(path[1])) ||
                       (size == 6 && path[0] == "proc" && is_this_process(path[1]) && path[2] == "task");
    if (!named) return std::nullopt;
    return descriptor_number(path.back());
}

Descriptor open_folder(int folder, const char* name) {
    return Descriptor(::openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The absolute names of the folder the walk is in, while they are known: a relative path starts from the current
// folder's, which the system may fail to give.
using KnownFolder = std::optional<std::vector<std::string>>;

KnownFolder current_folder_names() {
    auto current = current_directory();
    if (!current.ok()) return std::nullopt;
    return path_components(*current);
}

}  // namespace

std::optional<PathDestination> path_destination(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const bool absolute = path.front() == '/';
    Descriptor folder = open_folder(AT_FDCWD, absolute ? "/" : ".");
    if (!folder.valid()) return std::nullopt;
    KnownFolder names = absolute ? KnownFolder(std::in_place) : current_folder_names();
    const std::vector<std::string> parts = path_components(path);
    std::deque<std::string> pending(parts.begin(), parts.end());
    PathDestination destination;
    int links = 0;
    const auto arrive = [&](std::string name) {
        destination.folder = std::move(folder);
        destination.name = std::move(name);
        return std::move(destination);
    };
    for (;;) {
        // A descriptor's entry in /proc reads as a link to its file's name, but opening it reaches the open file
        // itself, a pipe or a deleted file included: it is taken as the descriptor, never followed.
        if (names) {
            if (auto descriptor = named_descriptor(*names, pending)) {
                destination.descriptor = descriptor;
                return destination;
            }
        }
        if (pending.empty()) break;
        std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == "..") {
            folder = open_folder(folder.get(), "..");
            if (!folder.valid()) return std::nullopt;
            if (names && !names->empty()) names->pop_back();
            continue;
        }
        struct stat entry {};
        if (::fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !pending.empty()) return std::nullopt;
            return arrive(std::move(name));
        }
        if (S_ISLNK(entry.st_mode)) {
            if (++links > MAX_LINKS_FOLLOWED) return std::nullopt;
            const std::optional<std::string> target = link_text(folder.get(), name.c_str());
            if (!target) return std::nullopt;
            if (!target->empty() && target->front() == '/') {
                folder = open_folder(AT_FDCWD, "/");
                if (!folder.valid()) return std::nullopt;
                names.emplace();
            }
            const std::vector<std::string> inside = path_components(*target);
            pending.insert(pending.begin(), inside.begin(), inside.end());
            continue;
        }
        if (pending.empty()) return arrive(std::move(name));
        folder = open_folder(folder.get(), name.c_str());
        if (!folder.valid()) return std::nullopt;
        if (names) names->push_back(std::move(name));
    }
    return arrive(".");
}

}  // namespace varkle::sys
