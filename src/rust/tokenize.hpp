#pragma once
// Significant tokens for the parser: whitespace and ordinary comments dropped, doc comments kept, every
// punctuation character a token of its own, delimiters matched. Internal to the parser.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rust/syntax.hpp"

namespace varkle::rust {

struct Problem {
    std::string message;
    bool has_position = false;
    std::uint32_t offset = 0;  // byte at which the problem is
};

// Delimiters nested deeper than this are refused, so later walks over token trees stay shallow.
inline constexpr std::size_t kMaxDelimiterDepth = 256;

// Tokenizes `text` from byte `start`. More than `max_tokens` significant tokens are refused before any is
// stored, with "file too large to parse" and no position.
bool tokenize(std::string_view text, std::size_t start, TokenVector& tokens, Problem& problem,
              std::uint64_t max_tokens);

// Where the parser begins: after a byte-order mark and after a `#!` line that is not an inner attribute.
std::size_t parse_start(std::string_view text);

}  // namespace varkle::rust
