#pragma once
// Per file: the lines that hold a comment which may be a directive, and the declarations with the lines
// that may stand between a directive and its declaration (attributes, decorators).

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "suppressions/language.hpp"
#include "suppressions/span.hpp"

namespace varkle::suppressions {

struct Declarations {
    std::vector<DeclarationSpan> spans;  // in collection order
    std::set<std::uint64_t> skip_lines;
};

// Rust: plain line comments from the lexer (doc comments excluded). Python and TypeScript: comment nodes of
// the file's grammar. `path` picks the TSX grammar for ".tsx" files.
std::set<std::uint64_t> comment_lines(Language language, std::string_view path, std::string_view text);

// Rust: the items the declaration visitor records (none when the file does not parse). Python and
// TypeScript: the declaration nodes of a fresh parse.
Declarations declarations(Language language, std::string_view path, std::string_view text);

}  // namespace varkle::suppressions
