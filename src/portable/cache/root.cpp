/*
 * Finds and opens the cache directory. The configured path is made absolute, its parent is created
 * and canonicalised, and the last component is created and opened relative to the parent's
 * descriptor. cache_root keeps the result in a function-local static, so every later lookup in the
 * process uses that one descriptor or finds no cache.
 */
#include "portable/cache/root.hpp"

#include <cstdlib>
#include <vector>

#include "sys/paths.hpp"
#include "sys/relative_files.hpp"

namespace varkle::portable::cache {

std::optional<std::string> configured_cache_path() {
    const char* configured = std::getenv("VARKLE_CACHE_DIR");
    if (configured == nullptr) return sys::temporary_directory() + "/varkle-cache";
    // A variable that is set but empty turns the cache off; an unset one falls back to the
    // temporary directory.
    if (*configured == '\0') return std::nullopt;
    return std::string(configured);
}

std::optional<CacheRoot> initialize_cache_root(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::string absolute = path;
    if (path.front() != '/') {
        auto here = sys::current_directory();
        if (!here) return std::nullopt;
        absolute = *here + "/" + path;
    }
    std::vector<std::string> components = sys::path_components(absolute);
    // With no components there is no last name to create under a parent.
    if (components.empty()) return std::nullopt;
    const std::string last = components.back();
    components.pop_back();
    const std::string parent_path = sys::absolute_path(components);
    if (!sys::create_directories(parent_path, 0700)) return std::nullopt;
    // Links above the root are resolved here, once; from then on every step is relative to a descriptor.
    const auto parent = sys::canonical_path(parent_path);
    if (!parent) return std::nullopt;
    const sys::Descriptor parent_directory = sys::open_directory_path(sys::path_components(*parent));
    if (!parent_directory.valid()) return std::nullopt;
    // The last component is created and opened through the parent's descriptor, not by its path,
    // so canonical_path only resolved links above it.
    if (!sys::make_directory_at(parent_directory.get(), last, 0700)) return std::nullopt;
    sys::Descriptor root = sys::open_directory_at(parent_directory.get(), last);
    // The root is refused unless it is private to the effective user, so entries placed there by
    // someone else are never read.
    if (!root.valid() || !sys::private_to_user(root.get())) return std::nullopt;
    return CacheRoot{std::move(root)};
}

const CacheRoot* cache_root() {
    static const std::optional<CacheRoot> root = []() -> std::optional<CacheRoot> {
        const auto path = configured_cache_path();
        if (!path) return std::nullopt;
        return initialize_cache_root(*path);
    }();
    return root ? &*root : nullptr;
}

}  // namespace varkle::portable::cache
