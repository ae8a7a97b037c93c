#pragma once
// One collector parse of a Python, TypeScript or TSX file: a tree free of syntax errors, or the message that
// says why there is none.

#include <string_view>

#include "sys/result.hpp"
#include "treesitter/language.hpp"
#include "treesitter/parser.hpp"

namespace varkle::collectors::syntax {

// A new parser with the grammar set, or "cannot load collector grammar for {path}: ...".
Result<treesitter::Parser> collector_parser(treesitter::Grammar grammar, std::string_view path);

// Parses with `parser`, whose grammar is `grammar`; the parser is reusable afterwards. TypeScript and TSX get
// the compatibility retry. Messages: "collector parser cancelled for {path}" (Python), the TypeScript parse's
// own message, and "collector parse error in {path}" for a tree with an error or missing node anywhere.
Result<treesitter::Tree> parse_collector_tree(treesitter::Parser& parser, treesitter::Grammar grammar,
                                              std::string_view path, std::string_view text);

// The same with a fresh parser.
Result<treesitter::Tree> parse_collector_tree(treesitter::Grammar grammar, std::string_view path,
                                              std::string_view text);

}  // namespace varkle::collectors::syntax
