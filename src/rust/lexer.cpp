/*
 * Splits Rust source into raw tokens that carry a kind and a byte length, without building values
 * or checking escapes. next() reads one character and dispatches: comments, raw identifiers,
 * prefixed and raw strings, char literals versus lifetimes, numbers, whitespace, punctuation, and
 * emoji runs, which become invalid identifiers. Unterminated block comments and strings run to the
 * end of the text and are flagged. Literals also record where their suffix starts. An ASCII fast
 * path skips UTF-8 decoding for most bytes, and lex() and count_tokens() call next() until the
 * end.
 */
#include "rust/lexer.hpp"

#include <unicode/uchar.h>

#include "text/hex.hpp"
#include "text/utf8.hpp"

namespace varkle::rust {

namespace {

// peek() returns this past the end, and a NUL byte in the text peeks as the same value; loops that
// must stop at the end also test at_end() or the position.
constexpr char32_t kEof = 0;

bool is_emoji(char32_t c) {
    // ASCII is excluded first, because the digits and '#' and '*' carry the Unicode Emoji
    // property.
    return c >= 0x80 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI);
}

}  // namespace

bool is_whitespace(char32_t c) {
    // Tab through carriage return, space, next line, the two direction marks, and the line and
    // paragraph separators.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0x200E || c == 0x200F || c == 0x2028 ||
           c == 0x2029;
}

bool is_ident_start(char32_t c) {
    // ASCII is decided inline; beyond it, ICU's XID_Start property decides.
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_XID_START);
}

bool is_ident_continue(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_XID_CONTINUE);
}

bool is_punct_char(char32_t c) {
    // Each punctuation character is its own token, and no operators are joined. Brackets, '/' and
    // '#' are dispatched in next() before this is consulted.
    switch (c) {
        case ';': case ',': case '.': case '@': case '#': case '~': case '?': case ':': case '$': case '=':
        case '!': case '<': case '>': case '-': case '&': case '|': case '+': case '*': case '/': case '^':
        case '%':
            return true;
        default:
            return false;
    }
}

char32_t RawLexer::peek(std::size_t ahead) const {
    // Nearly all source text is ASCII: one byte, one character.
    if (ahead == 0 && pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) < 0x80) return text_[pos_];
    std::size_t pos = pos_;
    for (;;) {
        if (pos >= text_.size()) return kEof;
        std::size_t length = 0;
        const char32_t c = text::decode_utf8(text_, pos, &length);
        if (ahead == 0) return c;
        --ahead;
        pos += length;
    }
}

void RawLexer::bump() {
    // Does nothing at the end, so a bump after a peek can't step past the text.
    if (pos_ >= text_.size()) return;
    if (static_cast<unsigned char>(text_[pos_]) < 0x80) {
        ++pos_;
        return;
    }
    std::size_t length = 0;
    text::decode_utf8(text_, pos_, &length);
    pos_ += length;
}

void RawLexer::eat_while_ident_continue() {
    // Consumes ASCII identifier bytes directly and returns at the first ASCII byte that can't
    // continue one; a non-ASCII byte leaves the rest to the decoding loop below.
    while (pos_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c >= 0x80) break;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return;
        ++pos_;
    }
    while (!at_end() && is_ident_continue(peek())) bump();
}

bool RawLexer::eat_decimal_digits() {
    bool any = false;
    for (;;) {
        const char32_t c = peek();
        // Underscores are consumed but don't count as digits, so "0x__" reports none.
        if (c == '_') {
            bump();
        } else if (c >= '0' && c <= '9') {
            any = true;
            bump();
        } else {
            return any;
        }
    }
}

bool RawLexer::eat_hex_digits() {
    bool any = false;
    for (;;) {
        const char32_t c = peek();
        if (c == '_') {
            bump();
        } else if (text::is_hex_digit(c)) {
            any = true;
            bump();
        } else {
            return any;
        }
    }
}

bool RawLexer::eat_exponent() {
    const char32_t c = peek();
    // A sign is taken even when no digits follow, so "1e+" ends after the plus and is flagged with
    // empty digits.
    if (c == '-' || c == '+') bump();
    return eat_decimal_digits();
}

void RawLexer::eat_suffix() {
    // A suffix must start like an identifier: "1u8" takes "u8".
    if (at_end() || !is_ident_start(peek())) return;
    bump();
    eat_while_ident_continue();
}

RawToken RawLexer::finish(RawToken token, std::size_t start) const {
    token.length = static_cast<std::uint32_t>(pos_ - start);
    // A suffix_start equal to the length marks a token with no suffix.
    if (token.kind != RawKind::Literal) token.suffix_start = token.length;
    return token;
}

RawToken RawLexer::line_comment(std::size_t start) {
    // pos_ is just after "//".
    RawToken token;
    token.kind = RawKind::LineComment;
    const char32_t c0 = peek();
    // "//!" is an inner doc comment; "///" is an outer one unless a fourth slash follows, so
    // "////" is plain.
    if (c0 == '!') {
        token.doc = DocStyle::Inner;
    } else if (c0 == '/' && peek(1) != '/') {
        token.doc = DocStyle::Outer;
    }
    // The line feed is left for the next token, which is whitespace; a CR before it stays in the
    // comment.
    const std::size_t newline = text_.find('\n', pos_);
    pos_ = newline == std::string_view::npos ? text_.size() : newline;
    return finish(token, start);
}

RawToken RawLexer::block_comment(std::size_t start) {
    // pos_ is just after "/*".
    RawToken token;
    token.kind = RawKind::BlockComment;
    const char32_t c0 = peek();
    if (c0 == '!') {
        token.doc = DocStyle::Inner;
    } else if (c0 == '*' && peek(1) != '*' && peek(1) != '/') {
        token.doc = DocStyle::Outer;
    }
    std::size_t depth = 1;
    token.terminated = false;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
            ++depth;
            pos_ += 2;
        } else if (c == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            pos_ += 2;
            if (--depth == 0) {
                token.terminated = true;
                break;
            }
        } else {
            ++pos_;
        }
    }
    return finish(token, start);
}

RawToken RawLexer::ident_like(std::size_t start) {
    // The first character has been consumed.
    eat_while_ident_continue();
    RawToken token;
    token.kind = RawKind::Ident;
    // An identifier followed by an emoji takes in the whole run, zero-width joiners (U+200D)
    // included, as one InvalidIdent.
    if (is_emoji(peek())) {
        while (!at_end()) {
            const char32_t c = peek();
            if (is_ident_continue(c) || is_emoji(c) || c == 0x200D) {
                bump();
            } else {
                break;
            }
        }
        token.kind = RawKind::InvalidIdent;
    }
    return finish(token, start);
}

RawToken RawLexer::number(std::size_t start, char32_t first) {
    RawToken token;
    token.kind = RawKind::Literal;
    token.literal = LiteralKind::Int;
    bool done = false;
    // A leading 0 may start a base prefix. Both b and o take decimal digits here, so "0b2" and
    // "0o9" each lex as one token.
    if (first == '0') {
        const char32_t c = peek();
        if (c == 'b' || c == 'o') {
            bump();
            if (!eat_decimal_digits()) {
                token.empty_digits = true;
                done = true;
            }
        } else if (c == 'x') {
            bump();
            if (!eat_hex_digits()) {
                token.empty_digits = true;
                done = true;
            }
        } else if ((c >= '0' && c <= '9') || c == '_') {
            eat_decimal_digits();
        } else if (c == '.' || c == 'e' || c == 'E') {
            // decided below
        } else {
            // A 0 followed by anything else, such as "0u8", is a complete integer whose suffix is
            // read below.
            done = true;
        }
    } else {
        eat_decimal_digits();
    }
    if (!done) {
        const char32_t c = peek();
        // A dot makes a float only when neither another dot nor an identifier start follows it:
        // "1..2" and "1.foo()" leave the dot for the next token, while "1." is a float.
        if (c == '.' && peek(1) != '.' && !is_ident_start(peek(1))) {
            bump();
            token.literal = LiteralKind::Float;
            const char32_t d = peek();
            // An exponent is looked for only after fraction digits: "2.0e-3" takes it, while "2. "
            // ends at the dot.
            if (d >= '0' && d <= '9') {
                eat_decimal_digits();
                const char32_t e = peek();
                if (e == 'e' || e == 'E') {
                    bump();
                    if (!eat_exponent()) token.empty_digits = true;
                }
            }
        } else if (c == 'e' || c == 'E') {
            bump();
            token.literal = LiteralKind::Float;
            if (!eat_exponent()) token.empty_digits = true;
        }
    }
    // Set before the suffix is eaten, so "1.5f32" gets suffix_start 3 and length 6.
    token.suffix_start = static_cast<std::uint32_t>(pos_ - start);
    eat_suffix();
    return finish(token, start);
}

RawToken RawLexer::string(std::size_t start, LiteralKind kind) {
    // pos_ is at the opening quote.
    bump();
    RawToken token;
    token.kind = RawKind::Literal;
    token.literal = kind;
    token.terminated = false;
    // Scans byte by byte to the closing quote. A backslash skips only an escaped backslash or
    // quote, the two escapes that could end the scan early. An unterminated string runs to the end
    // and takes no suffix.
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        ++pos_;
        if (c == '"') {
            token.terminated = true;
            break;
        }
        if (c == '\\' && pos_ < text_.size() && (text_[pos_] == '\\' || text_[pos_] == '"')) ++pos_;
    }
    token.suffix_start = static_cast<std::uint32_t>(pos_ - start);
    if (token.terminated) eat_suffix();
    return finish(token, start);
}

RawToken RawLexer::raw_string(std::size_t start, LiteralKind kind) {
    // pos_ is at the first `#` or the opening quote.
    RawToken token;
    token.kind = RawKind::Literal;
    token.literal = kind;
    token.terminated = false;
    std::size_t hashes = 0;
    while (pos_ < text_.size() && text_[pos_] == '#') {
        ++hashes;
        ++pos_;
    }
    // Without a quote after the hashes, the token ends unterminated right after them.
    if (pos_ < text_.size() && text_[pos_] == '"') {
        ++pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            ++pos_;
            // A quote closes the string only when as many '#' follow it as opened it: in
            // r##"a"#b"## the inner "# does not end it.
            if (c != '"') continue;
            std::size_t closing = 0;
            while (closing < hashes && pos_ < text_.size() && text_[pos_] == '#') {
                ++closing;
                ++pos_;
            }
            if (closing == hashes) {
                token.terminated = true;
                break;
            }
        }
    }
    token.suffix_start = static_cast<std::uint32_t>(pos_ - start);
    if (token.terminated) eat_suffix();
    return finish(token, start);
}

RawToken RawLexer::single_quoted(std::size_t start, LiteralKind kind) {
    // pos_ is just after the opening quote.
    RawToken token;
    token.kind = RawKind::Literal;
    token.literal = kind;
    token.terminated = false;
    // The common case is one non-backslash character and a quote, as in 'a'; escapes such as '\''
    // go through the loop, where a backslash skips the next character.
    if (peek(1) == '\'' && peek() != '\\') {
        bump();
        bump();
        token.terminated = true;
    } else {
        for (;;) {
            const char32_t c = peek();
            if (c == '\'') {
                bump();
                token.terminated = true;
                break;
            }
            // An unclosed literal stops at a '/' or at a line feed not followed by a quote, so it
            // does not run into the next line or into a comment.
            if (c == '/') break;
            if (c == '\n' && peek(1) != '\'') break;
            if (at_end()) break;
            if (c == '\\') {
                bump();
                bump();
            } else {
                bump();
            }
        }
    }
    token.suffix_start = static_cast<std::uint32_t>(pos_ - start);
    if (token.terminated) eat_suffix();
    return finish(token, start);
}

RawToken RawLexer::quote(std::size_t start) {
    // pos_ is just after the apostrophe.
    const char32_t first = peek();
    // A quote right after the first character, or a first character that can't start an identifier
    // or a number, means a char literal; otherwise it may be a lifetime.
    const bool can_be_lifetime = peek(1) != '\'' && (is_ident_start(first) || (first >= '0' && first <= '9'));
    if (!can_be_lifetime) return single_quoted(start, LiteralKind::Char);
    RawToken token;
    // 'r#name is a raw lifetime: the apostrophe, r, # and the identifier make one Lifetime token.
    if (first == 'r' && peek(1) == '#' && is_ident_start(peek(2))) {
        bump();
        bump();
        bump();
        eat_while_ident_continue();
        token.kind = RawKind::Lifetime;
        return finish(token, start);
    }
    bump();
    eat_while_ident_continue();
    // A closing quote after the identifier makes a char literal after all: 'ab' lexes as one Char
    // literal, and 'ab without a quote as a lifetime.
    if (peek() == '\'') {
        bump();
        token.kind = RawKind::Literal;
        token.literal = LiteralKind::Char;
        token.suffix_start = static_cast<std::uint32_t>(pos_ - start);
        eat_suffix();
        return finish(token, start);
    }
    token.kind = RawKind::Lifetime;
    return finish(token, start);
}

RawToken RawLexer::next() {
    const std::size_t start = pos_;
    std::size_t length = 1;
    // Requires !at_end(), since text_[pos_] is read unchecked; only a non-ASCII lead byte is
    // decoded.
    const auto lead = static_cast<unsigned char>(text_[pos_]);
    const char32_t c = lead < 0x80 ? lead : text::decode_utf8(text_, pos_, &length);
    pos_ += length;
    RawToken token;
    switch (c) {
        case '/':
            if (peek() == '/') {
                bump();
                return line_comment(start);
            }
            if (peek() == '*') {
                bump();
                return block_comment(start);
            }
            token.kind = RawKind::Punct;
            return finish(token, start);
        case 'r': {
            const char32_t c1 = peek();
            // r# before an identifier start is a raw identifier; any other r# or r" starts a raw
            // string; any other r starts an identifier.
            if (c1 == '#' && is_ident_start(peek(1))) {
                bump();
                eat_while_ident_continue();
                token.kind = RawKind::RawIdent;
                return finish(token, start);
            }
            if (c1 == '#' || c1 == '"') return raw_string(start, LiteralKind::RawStr);
            return ident_like(start);
        }
        case 'b':
        case 'c': {
            const bool byte = c == 'b';
            const char32_t c1 = peek();
            // Only b' makes a byte char; c' falls through to an identifier "c", and the quote
            // starts the next token.
            if (byte && c1 == '\'') {
                bump();
                return single_quoted(start, LiteralKind::Byte);
            }
            if (c1 == '"') return string(start, byte ? LiteralKind::ByteStr : LiteralKind::CStr);
            if (c1 == 'r' && (peek(1) == '"' || peek(1) == '#')) {
                bump();
                return raw_string(start, byte ? LiteralKind::RawByteStr : LiteralKind::RawCStr);
            }
            return ident_like(start);
        }
        case '\'':
            return quote(start);
        case '"':
            // string() expects pos_ at the opening quote, so the quote just read is given back.
            pos_ = start;
            return string(start, LiteralKind::Str);
        case '#':
            // A # followed by another # or a quote becomes a two-character PoundPrefix token;
            // otherwise # is punctuation.
            if (peek() == '#' || peek() == '"') {
                bump();
                token.kind = RawKind::PoundPrefix;
                return finish(token, start);
            }
            token.kind = RawKind::Punct;
            return finish(token, start);
        case '(': case ')': case '[': case ']': case '{': case '}':
            token.kind = RawKind::Punct;
            return finish(token, start);
        default:
            break;
    }
    // A run of whitespace merges into one token.
    if (is_whitespace(c)) {
        while (!at_end() && is_whitespace(peek())) bump();
        token.kind = RawKind::Whitespace;
        return finish(token, start);
    }
    if (is_ident_start(c)) return ident_like(start);
    // ASCII digits fail is_ident_start, so they reach number() here; other Unicode digits do not.
    if (c >= '0' && c <= '9') return number(start, c);
    if (is_punct_char(c)) {
        token.kind = RawKind::Punct;
        return finish(token, start);
    }
    // An emoji at the start of a token begins an InvalidIdent run, just like the tail in
    // ident_like().
    if (is_emoji(c)) {
        while (!at_end()) {
            const char32_t d = peek();
            if (is_ident_continue(d) || is_emoji(d) || d == 0x200D) {
                bump();
            } else {
                break;
            }
        }
        token.kind = RawKind::InvalidIdent;
        return finish(token, start);
    }
    // Any other character becomes a one-character Unknown token covering that character's bytes.
    token.kind = RawKind::Unknown;
    return finish(token, start);
}

std::vector<RawToken> lex(std::string_view text) {
    std::vector<RawToken> tokens;
    RawLexer lexer(text);
    while (!lexer.at_end()) tokens.push_back(lexer.next());
    return tokens;
}

std::uint64_t count_tokens(std::string_view text) {
    // The same walk as lex(), counting the tokens instead of keeping them.
    std::uint64_t count = 0;
    RawLexer lexer(text);
    while (!lexer.at_end()) {
        (void)lexer.next();
        ++count;
    }
    return count;
}

}  // namespace varkle::rust
