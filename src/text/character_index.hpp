#pragma once
// Characters (Unicode scalar values) of byte ranges of a UTF-8 text without scanning from its start: for text
// with non-ASCII characters, the number of continuation bytes before every 64-byte block, so a count or an
// offset costs a lookup and at most a block's scan even on a text that is one very long line.

#include <cstddef>
#include <string_view>
#include <vector>

namespace varkle::text {

class CharacterIndex {
public:
    CharacterIndex() = default;
    // Keeps a view of `text`, which must outlive the index.
    explicit CharacterIndex(std::string_view text);

    // Characters in bytes [begin, end); a character counts where its first byte is.
    std::size_t char_count(std::size_t begin, std::size_t end) const;
    // Byte offset of the character `index` characters after byte `begin`, or `end` when [begin, end) holds
    // fewer.
    std::size_t char_offset(std::size_t begin, std::size_t end, std::size_t index) const;

private:
    static constexpr std::size_t kBlock = 64;
    std::size_t continuations_before(std::size_t offset) const;

    std::string_view text_;
    std::vector<std::size_t> continuations_;  // before block k; empty for ASCII text, where bytes are characters
};

}  // namespace varkle::text
