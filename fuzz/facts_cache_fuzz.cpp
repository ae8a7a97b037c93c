// Facts-cache entries as found on disk: the strict entry reader, then the stored analysis. Whatever reads must
// write back to text that reads to the same entry and the same analysis.

#include "fuzz_support.hpp"
#include "json/reader.hpp"
#include "portable/cache/entry.hpp"
#include "portable/facts_json.hpp"

using namespace varkle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entry = portable::cache::read_cache_entry(fuzz::text_of(data, size));
    if (!entry) return 0;
    const std::string written = portable::cache::cache_entry_text({entry->key, entry->analysis_sha256, entry->analysis});
    const auto reread = portable::cache::read_cache_entry(written);
    fuzz::require(reread && reread->key == entry->key && reread->analysis_sha256 == entry->analysis_sha256 &&
                      reread->analysis == entry->analysis,
                  "a written cache entry does not read back");
    // The payload digest is not checked here, so that the analysis reader sees every mutation.
    const auto analysis = json::read(entry->analysis, portable::read_source_analysis);
    if (!analysis) return 0;
    const auto again = json::read(portable::to_json_text(*analysis), portable::read_source_analysis);
    fuzz::require(again && *again == *analysis, "a written analysis does not read back");
    return 0;
}
