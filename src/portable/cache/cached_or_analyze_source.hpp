#pragma once
// The per-file step of the scan: a verified stored analysis when there is one, else a fresh one that is then
// stored. The report is the same either way; the metrics counters tell hits from misses. `seen`, when set, is
// shown the parse of a fresh analysis, or null for a stored one (analyze_source).

#include <string>
#include <string_view>

#include "policy/registry.hpp"
#include "portable/analysis.hpp"
#include "portable/facts.hpp"
#include "portable/parser_pool.hpp"
#include "portable/rule_needs.hpp"

namespace varkle::portable {

SourceAnalysis cached_or_analyze_source(const std::string& path, std::string_view text,
                                        const policy::Registry& registry, const RuleNeeds& needs, ParserPool& pool,
                                        const TreeSeen& seen = {});

}  // namespace varkle::portable
