#pragma once
// Where a path leads when a file is opened or created by it: links are followed one at a time, as the kernel follows
// them, so that a link leading nowhere still names the file it would create, and a path through /dev/fd, /dev/stdout
// or /proc/self/fd is known to name a descriptor this process holds open rather than a file to make anew.

#include <optional>
#include <string>

namespace varkle::sys {

struct PathDestination {
    std::optional<int> descriptor;  // the path names this process's descriptor of that number
    std::string name;               // otherwise the absolute name, free of links, that the path opens or creates
    bool through_link = false;      // a link was followed on the way
};

// None when the way cannot be followed to its end: a folder on it is missing, not a folder or not searchable, or
// the links go round in a loop.
std::optional<PathDestination> path_destination(const std::string& path);

}  // namespace varkle::sys
