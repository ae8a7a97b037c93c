#include "treesitter/columns.hpp"

#include <algorithm>

namespace varkle::treesitter {

std::uint64_t char_column(std::string_view text, std::uint32_t byte, TSPoint point) {
    std::size_t end = std::min<std::size_t>(byte, text.size());
    std::size_t start = end - std::min<std::size_t>(point.column, end);
    std::uint64_t chars = 0;
    // Count lead bytes: every byte that is not a UTF-8 continuation byte starts a character.
    for (std::size_t i = start; i < end; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++chars;
    }
    return chars + 1;
}

}  // namespace varkle::treesitter
