#pragma once
// Comment lines, declarations and decorator lines of a Python or TypeScript syntax tree.

#include <tree_sitter/api.h>

#include <cstdint>
#include <set>
#include <vector>

#include "suppressions/span.hpp"
#include "treesitter/language.hpp"

namespace varkle::suppressions {

// Adds the line (from 1) on which every "comment" node at or below `node` starts.
void collect_comment_lines(TSNode node, std::set<std::uint64_t>& comment_lines);

// Appends the span of every declaration node at or below `node`, in pre-order over named children, with
// byte columns; adds every line of every decorator to `skip_lines`. A class whose node begins with its
// decorators starts at its first token after them, so that a directive above the decorators reaches it, and
// covers its decorators too, where its findings are located.
void collect_declarations(TSNode node, treesitter::Grammar grammar, std::vector<DeclarationSpan>& spans,
                          std::set<std::uint64_t>& skip_lines);

}  // namespace varkle::suppressions
