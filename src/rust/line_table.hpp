#pragma once
// Line and column of any byte offset of a file's text, without storing a position per token: the offsets at
// which lines start and a character index, so that a column costs a binary search and at most one block's scan
// even on a file that is one very long line.

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/character_index.hpp"

namespace varkle::rust {

// Lines count from 1, columns from 0 in characters (Unicode scalar values). Only the line feed ends a line.
struct Position {
    std::uint32_t line = 1;
    std::uint32_t column = 0;
    bool operator==(const Position&) const = default;
};

class LineTable {
public:
    LineTable() = default;
    // Keeps a view of `text`, which must outlive the table.
    explicit LineTable(std::string_view text);

    // The position of byte `offset` (at most the text's size).
    Position position(std::uint32_t offset) const;

private:
    std::string_view text_;
    std::vector<std::uint32_t> starts_;
    text::CharacterIndex characters_;
};

}  // namespace varkle::rust
