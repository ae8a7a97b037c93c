#pragma once
// The limit on how deeply functions and classes of a Python, TypeScript or TSX file may nest. Several measures
// hold, for each function or class, a list or a text that takes in everything nested in it, so their cost grows
// with the square of the depth; a file nested deeper than any real code comes near is refused instead, as the
// Rust lexer refuses delimiters nested too deeply.

#include <tree_sitter/api.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace varkle::treesitter {

inline constexpr std::size_t kMaxDefinitionNesting = 256;

inline constexpr std::string_view kDefinitionsNestedTooDeeply = "functions and classes nested too deeply";

// The first named node, in document order, for which `definition` holds and which lies inside
// kMaxDefinitionNesting others for which it holds; nothing when there is none. The walk is iterative, one visit
// of each node.
std::optional<TSNode> too_deeply_nested_definition(TSNode root, const std::function<bool(TSNode)>& definition);

}  // namespace varkle::treesitter
