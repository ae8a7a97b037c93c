#pragma once
// One collector parse of a Python, TypeScript or TSX file: a tree free of syntax errors, or the message that
// says why there is none.

#include <optional>
#include <string>
#include <string_view>

#include "sys/result.hpp"
#include "treesitter/language.hpp"
#include "treesitter/parser.hpp"

namespace varkle::collectors::syntax {

// A new parser with the grammar set, or "cannot load collector grammar for {path}: ...".
Result<treesitter::Parser> collector_parser(treesitter::Grammar grammar, std::string_view path);

// Parses with `parser`, whose grammar is `grammar`; the parser is reusable afterwards. TypeScript and TSX get
// the compatibility retry. Fails with collector_parse_failure's message.
Result<treesitter::Tree> parse_collector_tree(treesitter::Parser& parser, treesitter::Grammar grammar,
                                              std::string_view path, std::string_view text);

// The same with a fresh parser.
Result<treesitter::Tree> parse_collector_tree(treesitter::Grammar grammar, std::string_view path,
                                              std::string_view text);

// Why `parse`, a parse of the file by `grammar` (with the compatibility retry for TypeScript and TSX), gives the
// collectors no tree, or nothing when its tree is free of errors: "collector parser cancelled for {path}" (Python),
// "parser cancelled for {path}" (TypeScript), and "collector parse error in {path}" for a tree with an error or
// missing node anywhere, or a parse abandoned for its work.
std::optional<std::string> collector_parse_failure(treesitter::Grammar grammar, std::string_view path,
                                                   const treesitter::Parse& parse);

}  // namespace varkle::collectors::syntax
