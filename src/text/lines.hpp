#pragma once
// Lines of a text. Unless said otherwise a line ends at a line feed only: a carriage return before it stays
// part of the line, and a text ending in a line feed has an empty last line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/character_index.hpp"

namespace varkle::text {

// Split at every line feed; a carriage return just before a line feed is dropped, and a final line feed
// starts no further line. The views point into `text`.
std::vector<std::string_view> split_lines(std::string_view text);

// Line `number` (from 1) without its line feed, found without an index; nothing when the text has fewer
// lines. For one lookup; LineStarts answers many.
std::optional<std::string_view> line_at(std::string_view text, std::uint64_t number);

// The byte offsets at which the lines of a text begin. Keeps a view of the text, which must outlive it.
class LineStarts {
public:
    explicit LineStarts(std::string_view text);

    std::size_t count() const { return starts_.size(); }

    // Line `number` (1 to count()) without its line feed.
    std::string_view line(std::size_t number) const;
    // Byte offsets of the start and the end (its line feed, or the text's end) of line `number`.
    std::size_t line_begin(std::size_t number) const { return starts_[number - 1]; }
    std::size_t line_end(std::size_t number) const;

    // Characters of the text's bytes, counted without a scan from the line start (see CharacterIndex).
    const CharacterIndex& characters() const { return characters_; }

    // Line (from 1) and column (from 1, in characters) of the character at or the line feed at byte `offset`
    // (at most the text's size).
    struct Position {
        std::size_t line;
        std::size_t column;
        bool operator==(const Position&) const = default;
    };
    Position position(std::size_t offset) const;

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
    CharacterIndex characters_;
};

}  // namespace varkle::text
