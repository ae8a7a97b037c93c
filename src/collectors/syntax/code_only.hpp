#pragma once
// A file's code-only text: the same bytes with comments, string-like literals (but not the expressions
// inside string interpolations) and import statements overwritten by spaces. Byte length, every line feed
// and UTF-8 validity are kept, so offsets and lines found in it are offsets and lines of the file.
//
//     auto code = syntax::code_only("pkg/a.py", "import os\nx = 'a.b'  # c.d\n");
//     // "         \nx =        \n" with the same byte length

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tree_sitter/api.h>

#include "sys/result.hpp"

namespace varkle::rust {
class File;
}

namespace varkle::collectors::syntax {

// The path's extension chooses the reading: "rs" never fails; "py", "pyi", "ts", "tsx", "mts" and "cts" are
// parsed and fail on a syntax error; any other extension has no grammar.
Result<std::string> code_only(std::string_view path, std::string_view text);

// The code-only text of a Python, TypeScript or TSX file from a tree already parsed from `text`.
std::string code_only_from_tree(std::string_view path, std::string_view text, TSNode root);

// Receives the root and every named node reached from it through named nodes only, in pre-order, with the named
// nodes above it, the root first (none for the root).
using NamedNodeVisitor = std::function<void(TSNode node, const std::vector<TSNode>& ancestors)>;

// The same, handing the named nodes to `visit` (when not null) on the walk that masks.
std::string code_only_from_tree(std::string_view path, std::string_view text, TSNode root,
                                const NamedNodeVisitor* visit);

// The Rust reading alone, by raw tokens; never fails however malformed the text.
std::string rust_code_only(std::string_view text);

// The same bytes as rust_code_only(file.text()), read from the tokens of the file's parse: only the stretches
// between tokens that may hold a comment are lexed again.
std::string rust_code_only(const rust::File& file);

// What rust_code_only(file) blanks, for a caller that makes the text later and keeps these meanwhile instead of a
// copy of the file: byte ranges in order, or none at all when the text must be read by raw tokens.
struct RustCodeMasks {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    bool raw = false;
};
RustCodeMasks rust_code_masks(const rust::File& file);

// rust_code_only of the file whose parse gave `masks`, from its text.
std::string rust_code_only(std::string_view text, const RustCodeMasks& masks);

}  // namespace varkle::collectors::syntax
