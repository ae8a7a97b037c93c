#pragma once
// One cursor walk over a parsed Python, TypeScript or TSX file that yields its function and class facts and
// its statistics. The run's needs decide which facts are gathered; work nobody needs is skipped.

#include <optional>
#include <string>
#include <string_view>

#include "policy/registry.hpp"
#include "portable/facts.hpp"
#include "portable/rule_needs.hpp"
#include "treesitter/parser.hpp"

namespace varkle::portable::extract {

struct Extracted {
    Facts facts;
    SourceStats stats;
    // The first function or class nested past the limit; the facts and statistics are then empty.
    std::optional<TSNode> nested_too_deeply;
};

// `tree` is the error-free parse of `source`, the captured text of `path`; the registry's language is
// "python" or "typescript".
Extracted extract_facts(const treesitter::Tree& tree, const std::string& path, std::string_view source,
                        const policy::Registry& registry, const RuleNeeds& needs);

}  // namespace varkle::portable::extract
