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

}  // namespace varkle::portable
