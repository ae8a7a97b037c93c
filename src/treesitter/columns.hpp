#pragma once
// Tree-sitter counts columns in bytes; some positions are reported in characters instead.

#include <tree_sitter/api.h>

#include <cstdint>
#include <string_view>

namespace varkle::treesitter {

// 1-based column, in characters, of the position `point` found at byte offset `byte` of `text` (the text
// the tree was parsed from).
std::uint64_t char_column(std::string_view text, std::uint32_t byte, TSPoint point);

// 1-based column, in bytes, of the position `point`.
inline std::uint64_t byte_column(TSPoint point) { return std::uint64_t{point.column} + 1; }

}  // namespace varkle::treesitter
