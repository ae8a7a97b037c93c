/*
 * Writes and reads one cache entry as a JSON object holding the key, the payload digest and the
 * analysis. The analysis goes in and comes out through raw(), so the stored bytes are exactly the
 * bytes the digest was computed over.
 */
#include "portable/cache/entry.hpp"

#include "json/reader.hpp"
#include "json/writer.hpp"

namespace varkle::portable::cache {

std::string cache_entry_text(const CacheEntryRef& entry) {
    std::string out;
    json::Writer w(out);
    w.begin_object();
    w.key("key").string(entry.key);
    w.key("analysis_sha256").string(entry.analysis_sha256);
    w.key("analysis").raw(entry.analysis);
    w.end_object();
    return out;
}

std::optional<CacheEntry> read_cache_entry(std::string_view text) {
    auto entry = json::read(text, [](json::Reader& r) {
        CacheEntry e;
        r.object_record("CacheEntry", {
                                          {"key", [&] { e.key = r.string(); }},
                                          {"analysis_sha256", [&] { e.analysis_sha256 = r.string(); }},
                                          {"analysis", [&] { e.analysis = r.raw(); }},
                                      });
        return e;
    });
    // Malformed text, or text that breaks the strict record rules, yields none, which the store
    // treats as a miss.
    if (!entry.ok()) return std::nullopt;
    return std::move(*entry);
}

}  // namespace varkle::portable::cache
