/*
 * Records each line's start offset by scanning for line feeds, then locates an offset by binary
 * search over those starts and counts the characters between its line's start and the offset.
 */
#include "rust/line_table.hpp"

#include <algorithm>
#include <cstring>

namespace varkle::rust {

LineTable::LineTable(std::string_view text) : text_(text), starts_{0}, characters_(text) {
    const char* const base = text.data();
    const char* at = base;
    const char* const end = base + text.size();
    while (at < end) {
        const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (feed == nullptr) break;
        at = static_cast<const char*>(feed) + 1;
        starts_.push_back(static_cast<std::uint32_t>(at - base));
    }
}

Position LineTable::position(std::uint32_t offset) const {
    offset = std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(text_.size()));
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::uint32_t>(after - starts_.begin());
    const std::uint32_t start = *(after - 1);
    return Position{line, static_cast<std::uint32_t>(characters_.char_count(start, offset))};
}

}  // namespace varkle::rust
