/*
 * Reads the soft RLIMIT_NOFILE limit of the process, and raises it to the hard one.
 */
#include "sys/open_file_limit.hpp"

#include <sys/resource.h>

#include <limits>

namespace varkle::sys {

void raise_open_file_limit() {
    struct rlimit limit {};
    // Nothing is set when the limit cannot be read or is already at the hard limit.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

std::size_t open_file_limit() {
    struct rlimit limit {};
    // An unlimited soft limit gives the largest size_t, as a failed read does.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace varkle::sys
