#pragma once
// The analysis of one captured file: parse, then extract its facts; a file that does not parse yields its one
// error and nothing else.

#include <string>
#include <string_view>

#include "policy/registry.hpp"
#include "portable/facts.hpp"
#include "portable/parser_pool.hpp"
#include "portable/rule_needs.hpp"

namespace varkle::portable {

SourceAnalysis analyze_source(const std::string& path, std::string_view text, const policy::Registry& registry,
                              const RuleNeeds& needs, ParserPool& pool);

// The per-file step of the scan, where stored analyses will be looked up before a fresh one is made. Counts
// the file as a cache miss and adds its statistics to the metrics counters.
SourceAnalysis cached_or_analyze_source(const std::string& path, std::string_view text,
                                        const policy::Registry& registry, const RuleNeeds& needs, ParserPool& pool);

}  // namespace varkle::portable
