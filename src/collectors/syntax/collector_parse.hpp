#pragma once
// One collector parse of a Python, TypeScript or TSX file with a fresh parser: a tree free of syntax errors,
// or the message that says why there is none.

#include <string_view>

#include "sys/result.hpp"
#include "treesitter/language.hpp"
#include "treesitter/parser.hpp"

namespace varkle::collectors::syntax {

// TypeScript and TSX get the compatibility retry. Messages: "cannot load collector grammar for {path}: ...",
// "collector parser cancelled for {path}" (Python), the TypeScript parse's own message, and
// "collector parse error in {path}" for a tree with an error or missing node anywhere.
Result<treesitter::Tree> parse_collector_tree(treesitter::Grammar grammar, std::string_view path,
                                              std::string_view text);

}  // namespace varkle::collectors::syntax
