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

// The first function or class nested past a limit (treesitter/nesting.hpp), and that limit's message.
struct Refusal {
    TSNode node;
    std::string_view reason;
};

struct Extracted {
    Facts facts;
    SourceStats stats;
    // While token lists are needed, the functions inside treesitter::kMaxComparedFunctionNesting others, which
    // have no fact of their own, are cut: the outermost function of each such nest, in document order.
    std::vector<report::Location> nested_too_deeply;
    std::optional<Refusal> refusal;  // with one, the facts and statistics are empty
};

// `tree` is the error-free parse of `source`, the captured text of `path`; the registry's language is
// "python" or "typescript".
Extracted extract_facts(const treesitter::Tree& tree, const std::string& path, std::string_view source,
                        const policy::Registry& registry, const RuleNeeds& needs);

}  // namespace varkle::portable::extract
