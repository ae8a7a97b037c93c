#pragma once
// The grammars linked into the program.

#include <tree_sitter/api.h>

namespace varkle::treesitter {

enum class Grammar { Python, TypeScript, Tsx };

const TSLanguage* language(Grammar grammar);

}  // namespace varkle::treesitter
