#pragma once
// The token-text printer.
//
// `token_trees(file, node)` renders a node as token trees re-created from the syntax tree:
//   - identifiers and keywords (`self`, `crate`, `_`, `true`, `false` included) as Ident, a raw identifier with `r#`;
//   - every operator and separator as one Punct tree per character (`::`, `->`, `+=` give two, `..=` three),
//     each marked joint when it is followed by another character of the same operator token, else alone;
//   - a lifetime or label as a joint `'` Punct followed by an Ident;
//   - parentheses, brackets and braces as Group trees;
//   - literals with their source text; a tuple index (the `0` of `pair.0`, also each half of `pair.0.1`) as an
//     unsuffixed integer literal;
//   - attributes as `#`, `!` for an inner one, and a bracket group; a doc comment as `#[doc = "text"]`;
//   - macro invocations as their path, `!` and the invocation's group with its tokens as written;
//   - no comments or whitespace.
// Generic parameter lists print their lifetimes first (`<T, 'a>` as `< 'a , T , >`), an empty `<>` prints
// nothing, and a `where` without predicates prints nothing.
//
// `token_text` writes token trees as text: one space between neighbours except after a joint punctuation
// character; "(" inner ")", "[" inner "]", "{ " inner " }" ("{ }" when empty). `token_text(file, nullptr)` is "".
// Examples: `&&str` -> "& & str", `Vec<Vec<u8>>` -> "Vec < Vec < u8 > >", `&'a str` -> "& 'a str".

#include <cstdint>
#include <string>
#include <vector>

#include "rust/syntax.hpp"

namespace varkle::rust {

struct TokenTree {
    enum class Type : std::uint8_t { Group, Ident, Punct, Literal };
    Type type = Type::Punct;
    Delimiter delimiter = Delimiter::None;  // groups
    char punct = 0;                          // punctuation
    bool joint = false;                      // punctuation
    std::string text;                        // identifiers and literals
    std::vector<TokenTree> inner;            // groups
};

std::vector<TokenTree> token_trees(const File& file, const Node& node);

// The trees of token_trees(file, node) handed over one by one, in the same order, without being built: a group
// as open(delimiter), its trees, then close().
class TokenVisitor {
public:
    virtual void ident(std::string_view text) = 0;
    virtual void literal(std::string_view text, LiteralKind kind) = 0;
    virtual void punct(char c, bool joint) = 0;
    virtual void open(Delimiter delimiter) = 0;
    virtual void close() = 0;

protected:
    ~TokenVisitor() = default;
};

void visit_token_trees(const File& file, const Node& node, TokenVisitor& visitor);

// The token trees of the source tokens [begin, end), spacing as in the source (macro bodies, attribute lists).
// For a group token `g` (an Open token), the trees inside it are raw_token_trees(file, g + 1, partner).
std::vector<TokenTree> raw_token_trees(const File& file, std::uint32_t begin, std::uint32_t end);

std::string token_text(const std::vector<TokenTree>& trees);
std::string token_text(const File& file, const Node* node);

// How `append_token_text` writes literals: as written, or, except numbers, as spaces with their line feeds kept
// (a doc comment's text literal too), the code-only reading of the token text.
enum class LiteralText : std::uint8_t { AsWritten, Blanked };

// token_text(file, node) appended to `out`, written without building the token trees.
void append_token_text(const File& file, const Node* node, std::string& out,
                       LiteralText literals = LiteralText::AsWritten);

}  // namespace varkle::rust
