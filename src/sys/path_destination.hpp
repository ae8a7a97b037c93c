#pragma once
// Where a path leads when a file is opened or created by it: links are followed one at a time, as the kernel follows
// them, so that a link leading nowhere still names the file it would create, and a path through /dev/fd, /dev/stdout
// or /proc/self/fd is known to name a descriptor this process holds open rather than a file to make anew. The walk
// goes through a descriptor of each folder in turn, from the current folder or "/", never through a whole path: it
// holds however deep the current folder lies, past the system's limit on the length of a path.

#include <optional>
#include <string>

#include "sys/descriptor.hpp"

namespace varkle::sys {

struct PathDestination {
    std::optional<int> descriptor;  // the path names this process's descriptor of that number
    Descriptor folder;              // otherwise the folder, reached through no link, that holds the file
    std::string name;               // and the file's name in it, not a link ("." when the path ends at a folder)
};

// None when the way cannot be followed to its end: a folder on it is missing, not a folder or not searchable, or
// the links go round in a loop.
std::optional<PathDestination> path_destination(const std::string& path);

}  // namespace varkle::sys
