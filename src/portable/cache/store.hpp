#pragma once
// Reading and writing entries below the root, folder by folder through descriptors and never through a link.
// Every failure is silent: a read that fails is a miss, a write that fails leaves the earlier state of the
// target and no temporary file.

#include <cstddef>
#include <optional>
#include <string_view>

#include "portable/cache/root.hpp"
#include "portable/facts.hpp"

namespace varkle::portable::cache {

// The analysis stored at `relative_path` under `key`, when the entry is private to the user, at most
// `maximum_bytes` long, strict, names that key and its payload digest matches the exact analysis text.
std::optional<SourceAnalysis> cached_analysis(const CacheRoot& root, std::string_view relative_path,
                                              std::string_view key, std::size_t maximum_bytes);

// Writes the entry to a temporary file beside the target and renames it over the target. An entry longer than
// `maximum_bytes` is not written.
void store_analysis(const CacheRoot& root, std::string_view relative_path, std::string_view key,
                    const SourceAnalysis& analysis, std::size_t maximum_bytes);

}  // namespace varkle::portable::cache
