#include "rust/line_table.hpp"

#include <algorithm>
#include <cstring>

namespace varkle::rust {

namespace {

bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

LineTable::LineTable(std::string_view text) : text_(text), starts_{0} {
    const char* const base = text.data();
    const char* at = base;
    const char* const end = base + text.size();
    while (at < end) {
        const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (feed == nullptr) break;
        at = static_cast<const char*>(feed) + 1;
        starts_.push_back(static_cast<std::uint32_t>(at - base));
    }
    const bool ascii = std::none_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
    if (ascii) return;
    continuations_.reserve(text.size() / kBlock + 1);
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i % kBlock == 0) continuations_.push_back(count);
        if (continues(text[i])) ++count;
    }
}

std::uint32_t LineTable::continuations_before(std::uint32_t offset) const {
    if (continuations_.empty()) return 0;
    const std::uint32_t block = offset / kBlock;
    if (block >= continuations_.size()) {
        // Only the end of a text whose size is a multiple of the block: count the last block whole.
        const std::uint32_t from = (block - 1) * kBlock;
        std::uint32_t count = continuations_[block - 1];
        for (std::uint32_t i = from; i < offset; ++i) count += continues(text_[i]) ? 1 : 0;
        return count;
    }
    std::uint32_t count = continuations_[block];
    for (std::uint32_t i = block * kBlock; i < offset; ++i) count += continues(text_[i]) ? 1 : 0;
    return count;
}

Position LineTable::position(std::uint32_t offset) const {
    offset = std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(text_.size()));
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::uint32_t>(after - starts_.begin());
    const std::uint32_t start = *(after - 1);
    const std::uint32_t column = offset - start - (continuations_before(offset) - continuations_before(start));
    return Position{line, column};
}

}  // namespace varkle::rust
