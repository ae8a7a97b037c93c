/*
 * Turns tree-sitter's byte column into a 1-based character column by counting the characters
 * between the line start and the position.
 */
#include "treesitter/columns.hpp"

#include <algorithm>

#include "text/utf8.hpp"

namespace varkle::treesitter {

std::uint64_t char_column(std::string_view text, std::uint32_t byte, TSPoint point) {
    std::size_t end = std::min<std::size_t>(byte, text.size());
    std::size_t start = end - std::min<std::size_t>(point.column, end);
    return std::uint64_t{text::char_count(text.substr(start, end - start))} + 1;
}

}  // namespace varkle::treesitter
