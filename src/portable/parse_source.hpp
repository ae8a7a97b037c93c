#pragma once
// The per-file parse of the portable scan: the file's grammar from the pool, the TypeScript compatibility
// retry, and one located error for a tree that holds a syntax error.

#include <optional>
#include <string>
#include <string_view>

#include "policy/registry.hpp"
#include "portable/facts.hpp"
#include "portable/parser_pool.hpp"
#include "treesitter/parser.hpp"

namespace varkle::portable {

struct Parsed {
    std::optional<treesitter::Parse> parse;  // what the parser gave, when there was one; its tree is free of errors
                                             // exactly when there is no error
    std::optional<SourceError> error;
};

// A tree free of error and missing nodes, or the file's one error: the pool's message or "parser cancelled for
// {path}" at 1:1, "parse error in {path}" at the first error or missing node, or at 1:1 for a parse abandoned for
// its work (which leaves no tree to locate an error in).
Parsed parse_source(const std::string& path, std::string_view text, const policy::Registry& registry,
                    ParserPool& pool);

// The first error or missing node at or below `node` in document order (an enclosing error node before the
// nodes inside it), or nothing.
std::optional<TSNode> first_syntax_error(TSNode node);

}  // namespace varkle::portable
