#pragma once
// Parses TypeScript or TSX, retrying once on the compatibility text (import_type_arguments.hpp) when the first
// tree has errors and the text holds a `typeof import(...)` type argument of a call. The retry keeps every
// byte offset, so the returned tree's positions are positions in the given text either way.

#include <string>
#include <string_view>

#include "sys/result.hpp"
#include "treesitter/parser.hpp"

namespace varkle::typescript_compat {

// `parser` has its grammar (TypeScript or TSX) set. Fails with "parser cancelled for {path}" when a parse
// yields no tree. The returned tree may still have errors: the caller decides what they mean.
Result<treesitter::Tree> parse(treesitter::Parser& parser, std::string_view text, const std::string& path);

}  // namespace varkle::typescript_compat
