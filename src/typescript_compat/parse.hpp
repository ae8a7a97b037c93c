#pragma once
// Parses TypeScript or TSX, retrying once on the compatibility text (import_type_arguments.hpp) when the first
// tree has errors and the text holds a `typeof import(...)` type argument of a call. The retry keeps every
// byte offset, so the returned tree's positions are positions in the given text either way.

#include <string_view>

#include "treesitter/parser.hpp"

namespace varkle::typescript_compat {

// `parser` has its grammar (TypeScript or TSX) set. The outcome of the last parse: a tree, which may still have
// errors (the caller decides what they mean), or none (a first parse without a tree is not retried).
treesitter::Parse parse(treesitter::Parser& parser, std::string_view text);

}  // namespace varkle::typescript_compat
