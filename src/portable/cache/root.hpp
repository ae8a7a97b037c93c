#pragma once
// The directory the facts cache lives in, opened once and then used only through its descriptor: renames or
// links put in place of the configured path later do not redirect the cache.

#include <optional>
#include <string>

#include "sys/descriptor.hpp"

namespace varkle::portable::cache {

struct CacheRoot {
    sys::Descriptor directory;
};

// VARKLE_CACHE_DIR when set, else "varkle-cache" in the temporary directory. An empty value names nothing.
std::optional<std::string> configured_cache_path();

// Opens (creating it and its missing ancestors, mode 0700) the root at `path`, relative paths taken from the
// current directory. None, silently, when any step fails, when the last component is a symbolic link or not a
// directory, or when the directory is not private to the effective user (another owner, or writable by its
// group or others): entries there could have been planted by someone else.
std::optional<CacheRoot> initialize_cache_root(const std::string& path);

// The process's root, decided once at the first call; concurrent first callers wait for that decision.
const CacheRoot* cache_root();

}  // namespace varkle::portable::cache
