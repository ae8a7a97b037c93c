#pragma once
// One stored analysis as a compact JSON object {"key", "analysis_sha256", "analysis"}. The analysis is kept as
// the exact text found in the file, because the payload digest covers those bytes and not their meaning.

#include <optional>
#include <string>
#include <string_view>

namespace varkle::portable::cache {

// An entry as read; `analysis` views the text it was read from.
struct CacheEntry {
    std::string key;
    std::string analysis_sha256;
    std::string_view analysis;
};

// An entry about to be written; `analysis` is compact JSON text, inserted unchanged.
struct CacheEntryRef {
    std::string_view key;
    std::string_view analysis_sha256;
    std::string_view analysis;
};

std::string cache_entry_text(const CacheEntryRef& entry);

// Strict: an object with exactly the three keys, each once. None for anything else.
std::optional<CacheEntry> read_cache_entry(std::string_view text);

}  // namespace varkle::portable::cache
