#include "portable/analysis.hpp"

#include "metrics/metrics.hpp"
#include "portable/extract/extract_facts.hpp"
#include "portable/parse_source.hpp"

namespace varkle::portable {

SourceAnalysis analyze_source(const std::string& path, std::string_view text, const policy::Registry& registry,
                              const RuleNeeds& needs, ParserPool& pool) {
    Parsed parsed = parse_source(path, text, registry, pool);
    SourceAnalysis analysis;
    if (parsed.error) {
        analysis.errors.push_back(std::move(*parsed.error));
        return analysis;
    }
    extract::Extracted extracted = extract::extract_facts(*parsed.tree, path, text, registry, needs);
    analysis.facts = std::move(extracted.facts);
    analysis.stats = extracted.stats;
    return analysis;
}

SourceAnalysis cached_or_analyze_source(const std::string& path, std::string_view text,
                                        const policy::Registry& registry, const RuleNeeds& needs, ParserPool& pool) {
    metrics::add(metrics::Counter::FactCacheMisses, 1);
    SourceAnalysis analysis = analyze_source(path, text, registry, needs, pool);
    metrics::add(metrics::Counter::SyntaxNodes, analysis.stats.syntax_nodes);
    metrics::add(metrics::Counter::Functions, analysis.stats.functions);
    metrics::add(metrics::Counter::NormalizedTokens, analysis.stats.normalized_tokens);
    return analysis;
}

}  // namespace varkle::portable
