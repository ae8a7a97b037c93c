#pragma once
// The analysis of one captured file: parse, then extract its facts; a file that does not parse yields its one
// error and nothing else.

#include <functional>
#include <string>
#include <string_view>

#include "policy/registry.hpp"
#include "portable/facts.hpp"
#include "portable/parser_pool.hpp"
#include "portable/rule_needs.hpp"
#include "treesitter/parser.hpp"

namespace varkle::portable {

// Shown the parse of the file that is being analysed while it is alive: its tree free of syntax errors, or what the
// parser gave instead (a tree with errors, or none); null when the analysis holds no parse (no parser for the file,
// or its analysis came from the cache).
using TreeSeen = std::function<void(const treesitter::Parse* parse)>;

// `seen`, when set, is shown the file's parse once its facts are extracted, or at once when it did not parse.
SourceAnalysis analyze_source(const std::string& path, std::string_view text, const policy::Registry& registry,
                              const RuleNeeds& needs, ParserPool& pool, const TreeSeen& seen = {});

}  // namespace varkle::portable
