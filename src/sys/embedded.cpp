/*
 * Looks up one embedded file by binary search over the path-sorted entries and returns its bytes
 * only on an exact path match.
 */
#include "sys/embedded.hpp"

#include <algorithm>

namespace varkle::embedded {

std::optional<std::string_view> file(std::string_view path) {
    const auto& entries = all();
    auto it = std::lower_bound(entries.begin(), entries.end(), path,
                               [](const Entry& e, std::string_view p) { return e.path < p; });
    if (it == entries.end() || it->path != path) return std::nullopt;
    return it->bytes;
}

}  // namespace varkle::embedded
