#include "portable/cache/cached_or_analyze_source.hpp"

#include "metrics/metrics.hpp"
#include "portable/analysis.hpp"
#include "portable/cache/key.hpp"
#include "portable/cache/root.hpp"
#include "portable/cache/store.hpp"

namespace varkle::portable {

SourceAnalysis cached_or_analyze_source(const std::string& path, std::string_view text,
                                        const policy::Registry& registry, const RuleNeeds& needs, ParserPool& pool,
                                        const TreeSeen& seen) {
    // Token lists are not stored: they would make entries many times larger than the source. The root is only
    // asked for when the file is cacheable, so such a run never creates the cache folder.
    const cache::CacheRoot* root = needs.tokens ? nullptr : cache::cache_root();
    std::string key;
    std::string relative_path;
    const std::size_t maximum_bytes = cache::maximum_entry_bytes(text.size());
    if (root != nullptr) {
        key = cache::fact_cache_key(path, text, registry, needs);
        relative_path = cache::fact_cache_relative_path(key);
        if (auto stored = cache::cached_analysis(*root, relative_path, key, maximum_bytes)) {
            metrics::add(metrics::Counter::FactCacheHits, 1);
            metrics::add(metrics::Counter::Functions, stored->stats.functions);
            metrics::add(metrics::Counter::NormalizedTokens, stored->stats.normalized_tokens);
            if (seen) seen(nullptr);
            return std::move(*stored);
        }
    }
    metrics::add(metrics::Counter::FactCacheMisses, 1);
    SourceAnalysis analysis = analyze_source(path, text, registry, needs, pool, seen);
    if (root != nullptr) cache::store_analysis(*root, relative_path, key, analysis, maximum_bytes);
    metrics::add(metrics::Counter::SyntaxNodes, analysis.stats.syntax_nodes);
    metrics::add(metrics::Counter::Functions, analysis.stats.functions);
    metrics::add(metrics::Counter::NormalizedTokens, analysis.stats.normalized_tokens);
    return analysis;
}

}  // namespace varkle::portable
