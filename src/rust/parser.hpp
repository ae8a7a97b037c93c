#pragma once
// Parses one whole Rust source file into a syntax tree (see syntax.hpp for the node kinds).
//
// The parser skips a leading byte-order mark and a leading `#!` line that does not begin an inner attribute
// (`#![`); positions and byte offsets still count those characters. Macro invocations are never expanded:
// they stay token ranges. Nesting is bounded, so deep input is refused with a message, never a crash.
//
// On failure the result holds the message of the first problem and its position. A problem without a position
// of its own (the input ends where more was expected, outside any delimiter) is at line 1, column 0.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rust/syntax.hpp"

namespace varkle::rust {

struct ParseError {
    std::string message;
    Position position;  // line from 1, column from 0 in characters
};

class ParseResult {
public:
    ParseResult(FilePtr file) : file_(std::move(file)) {}
    ParseResult(ParseError error) : error_(std::move(error)) {}

    bool ok() const { return file_ != nullptr; }
    explicit operator bool() const { return ok(); }
    const FilePtr& file() const { return file_; }
    const ParseError& error() const { return error_; }

private:
    FilePtr file_;
    ParseError error_;
};

ParseResult parse_file(std::string_view text);
// As parse_file, without copying the text: the file refers to `text`, which must outlive it. A file whose tree
// would need more than `memory_limit` bytes (estimated from its token count, kTreeBytesPerToken each) is
// refused with "file too large to parse" before the tree is built.
ParseResult parse_file_in_place(std::string_view text, std::uint64_t memory_limit = UINT64_MAX);

// As parse_file_in_place, but the tree is shown to `read` and released when it returns. A file of more tokens than
// part_tokens() is shown a part at a time, so that only one part's nodes are alive at once: each part's root holds
// the next top-level items, as many as reach part_tokens() tokens or the end, and the first part's root also the
// file's inner attributes. The parts cover the file's items in order, and a file whose parse fails gives the
// error of parse_file_in_place, after the parts before the failing one were shown: a reader keeps what it read
// only when no error is returned. The file (text, tokens, positions) stays the same object for every part.
using PartReader = std::function<void(const File& part)>;
std::optional<ParseError> parse_file_in_parts(std::string_view text, std::uint64_t memory_limit,
                                              const PartReader& read);

// Tokens of a part of a file read in parts; files of at most this many tokens are read whole. Tests may lower it
// (to 1: every top-level item is a part of its own); every reader must read the same either way.
inline constexpr std::uint32_t kPartTokens = 1u << 13;
std::uint32_t part_tokens();
void set_part_tokens(std::uint32_t tokens);

// Byte offsets are 32-bit: a larger file is refused with "file too large to parse".
inline constexpr std::size_t kMaxFileBytes = 0xFFFFFFF0u;
// Tokens, nodes and child lists of a parsed file per significant token, measured on dense code, with room.
inline constexpr std::uint64_t kTreeBytesPerToken = 128;
// One file's tree may take at most half of the machine's memory: a larger one is refused with a parse error
// instead of ending the process when memory runs out.
std::uint64_t tree_memory_limit();

// An array literal of at least this many plain literal elements keeps them compact (see ChildList). Tests may
// lower it to run the compact path on small files; every reader must see the same tree either way.
inline constexpr std::uint32_t kCompactLiteralElements = 1024;
std::uint32_t compact_literal_threshold();
void set_compact_literal_threshold(std::uint32_t elements);

// Nesting of expressions, types, patterns, blocks and items beyond this depth is refused. One level of
// source nesting can take several parsing steps (a closure with a block body takes five), so the bound is
// set well above the delimiter bound: real files nested a few dozen closures or generic types deep must parse,
// while the deepest accepted input still needs well under a megabyte of stack.
inline constexpr int kMaxSyntaxDepth = 1024;

}  // namespace varkle::rust
