#pragma once
// Raw Rust lexer: splits any text into consecutive tokens that cover it completely, following the lexical
// rules of the Rust reference. It never fails: unterminated literals and comments, and characters that
// belong to no token kind, are tokens like any other. No shebang or front matter is recognised.
//
// Use `lex` for the whole token list, `count_tokens` for the number of tokens (the end of input is not a
// token), or `RawLexer` to pull tokens one at a time. Token lengths are in bytes; the text is UTF-8.

#include <cstdint>
#include <string_view>
#include <vector>

namespace varkle::rust {

enum class RawKind : std::uint8_t {
    Whitespace,    // a maximal run of whitespace
    LineComment,   // from `//` up to, not including, the next line feed
    BlockComment,  // from `/*` to its matching `*/` (nesting), or to the end of the text when unclosed
    Ident,         // identifier or keyword
    RawIdent,      // r#name
    InvalidIdent,  // an identifier-like run that contains emoji
    Lifetime,      // 'a (also 'r#a and the invalid '0)
    Literal,       // number, character, byte, string, byte string, C string, raw forms; with suffix
    Punct,         // one punctuation character
    PoundPrefix,   // `#` directly followed by `#` or `"`: one two-character token
    Unknown,       // any other character (a byte-order mark included)
};

enum class DocStyle : std::uint8_t { None, Outer, Inner };

enum class LiteralKind : std::uint8_t { Int, Float, Char, Byte, Str, ByteStr, CStr, RawStr, RawByteStr, RawCStr };

struct RawToken {
    RawKind kind = RawKind::Unknown;
    std::uint32_t length = 0;  // bytes
    // Comments only.
    DocStyle doc = DocStyle::None;
    // Literals only.
    LiteralKind literal = LiteralKind::Int;
    bool terminated = true;           // false for an unclosed quote or block comment
    bool empty_digits = false;        // `0x` with no digits, or an exponent without digits
    std::uint32_t suffix_start = 0;   // offset of the suffix within the token (== length when none)
};

// The characters the lexer treats as whitespace: U+0009..U+000D, U+0020, U+0085, U+200E, U+200F,
// U+2028, U+2029.
bool is_whitespace(char32_t c);
// `_` or XID_Start; XID_Continue.
bool is_ident_start(char32_t c);
bool is_ident_continue(char32_t c);
// Punctuation characters of the language (each one its own token).
bool is_punct_char(char32_t c);

class RawLexer {
public:
    explicit RawLexer(std::string_view text) : text_(text) {}
    bool at_end() const { return pos_ >= text_.size(); }
    std::size_t offset() const { return pos_; }
    // The next token; call only when !at_end().
    RawToken next();

private:
    char32_t peek(std::size_t ahead = 0) const;
    void bump();
    void eat_while_ident_continue();
    bool eat_decimal_digits();
    bool eat_hex_digits();
    bool eat_exponent();
    void eat_suffix();
    RawToken line_comment(std::size_t start);
    RawToken block_comment(std::size_t start);
    RawToken ident_like(std::size_t start);
    RawToken number(std::size_t start, char32_t first);
    RawToken quote(std::size_t start);
    RawToken string(std::size_t start, LiteralKind kind);
    RawToken raw_string(std::size_t start, LiteralKind kind);
    RawToken single_quoted(std::size_t start, LiteralKind kind);
    RawToken finish(RawToken token, std::size_t start) const;

    std::string_view text_;
    std::size_t pos_ = 0;
};

std::vector<RawToken> lex(std::string_view text);
std::uint64_t count_tokens(std::string_view text);

}  // namespace varkle::rust
