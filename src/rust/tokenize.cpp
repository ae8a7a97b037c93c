/*
 * Turns Rust source text into the parser's significant tokens and finds where parsing begins.
 * parse_start skips a byte-order mark and a `#!` line, unless the `#!` opens an inner attribute.
 * tokenize runs each_raw twice over the raw lexer from that point: the first pass only counts the
 * tokens that significant keeps, and the second stores them. During the second pass a stack of
 * open-delimiter indices pairs each closing delimiter with its opener, and both tokens get their
 * distance as their extent. Extents too large for a token go into the far_ side list.
 */
#include "rust/tokenize.hpp"

#include <algorithm>

#include "text/utf8.hpp"
#include "text/whitespace.hpp"

namespace varkle::rust {

namespace {

bool joint_char(std::string_view text, std::size_t at) {
    if (at >= text.size()) return false;
    const char c = text[at];
    switch (c) {
        case '~': case '!': case '@': case '#': case '$': case '%': case '^': case '&': case '*': case '-':
        case '=': case '+': case '|': case ';': case ':': case ',': case '<': case '.': case '>': case '?':
        case '\'':
            return true;
        case '/':
            return !(at + 1 < text.size() && (text[at + 1] == '/' || text[at + 1] == '*'));
        default:
            return false;
    }
}

// Decodes the UTF-8 character at `at` and asks whether it is white space. The decoded length is
// not needed here.
bool unicode_space(std::string_view text, std::size_t at) {
    std::size_t length = 0;
    return text::is_white_space(text::decode_utf8(text, at, &length));
}

}  // namespace

std::size_t parse_start(std::string_view text) {
    std::size_t start = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
    if (text.substr(start, 2) != "#!") return start;
    // `#!` followed (after blanks and ordinary comments) by `[` begins an inner attribute.
    RawLexer lexer(text.substr(start + 2));
    while (!lexer.at_end()) {
        const std::size_t at = lexer.offset();
        const RawToken token = lexer.next();
        if (token.kind == RawKind::Whitespace) continue;
        if ((token.kind == RawKind::LineComment || token.kind == RawKind::BlockComment) &&
            token.doc == DocStyle::None)
            continue;
        // `at` is relative to the lexer's view, which begins two bytes past `start`, so the byte
        // is read at `start + 2 + at`. The first significant token decides: `[` keeps the `#!` for
        // the parser, and anything else, including a doc comment, makes it a shebang line.
        if (token.kind == RawKind::Punct && text[start + 2 + at] == '[') return start;
        break;
    }
    // A shebang line is skipped up to its line feed, which is left for the tokenizer. With no line
    // feed the whole text is that line. Example: `#!x\nfn` gives 3. A `#!` followed only by blanks
    // also lands here.
    const std::size_t newline = text.find('\n', start);
    return newline == std::string_view::npos ? text.size() : newline;
}

namespace {

// Calls `visit(raw, offset, length)` for every raw token from `start`. `##` and `#"` reach the parser as a lone
// `#`: lexing resumes after it.
template <typename Visit>
bool each_raw(std::string_view text, std::size_t start, Visit visit) {
    std::size_t offset = start;
    RawLexer lexer(text.substr(start));
    while (!lexer.at_end()) {
        const RawToken raw = lexer.next();
        std::size_t length = raw.length;
        // A PoundPrefix covers more than its `#`. Only that byte is taken, and a fresh lexer
        // starts right after it at the absolute `offset + 1`, so the following bytes are lexed on
        // their own.
        if (raw.kind == RawKind::PoundPrefix) {
            length = 1;
            lexer = RawLexer(text.substr(offset + 1));
        }
        if (!visit(raw, offset, length)) return false;
        offset += length;
    }
    return true;
}

// Decides which raw tokens become parser tokens. An ordinary comment is kept only when it is
// unterminated, so that tokenize can report it. An Unknown character is dropped when it decodes to
// white space.
bool significant(std::string_view text, const RawToken& raw, std::size_t offset) {
    switch (raw.kind) {
        case RawKind::Whitespace: return false;
        case RawKind::LineComment:
        case RawKind::BlockComment: return raw.doc != DocStyle::None || !raw.terminated;
        case RawKind::Unknown: return !unicode_space(text, offset);
        default: return true;
    }
}

}  // namespace

bool tokenize(std::string_view text, std::size_t start, TokenVector& tokens, Problem& problem,
              std::uint64_t max_tokens) {
    // Counting first sizes the token vector exactly: no growth copies and no unused tail.
    std::size_t count = 0;
    // This counting pass always answers true, so it covers the whole text; errors are found only
    // in the second pass.
    each_raw(text, start, [&](const RawToken& raw, std::size_t offset, std::size_t) {
        count += significant(text, raw, offset) ? 1 : 0;
        return true;
    });
    // Both outputs are cleared before the size check, so a refused file leaves them empty. After a
    // later error they hold the tokens stored up to that error.
    tokens.items_.clear();
    tokens.far_.clear();
    if (count > max_tokens) {
        problem.message = "file too large to parse";
        problem.has_position = false;
        return false;
    }
    tokens.items_.reserve(count);
    std::vector<std::uint32_t> open;
    // Records a positioned problem and returns false, which the second pass's lambda passes on to
    // stop each_raw.
    auto error = [&](std::string message, std::size_t at) {
        problem.message = std::move(message);
        problem.has_position = true;
        problem.offset = static_cast<std::uint32_t>(at);
        return false;
    };
    const bool complete = each_raw(text, start, [&](const RawToken& raw, std::size_t offset, std::size_t length) {
        if (!significant(text, raw, offset)) return true;
        Token token;
        token.begin = static_cast<std::uint32_t>(offset);
        // Tokens are pushed in order, so the current size is this token's index.
        const auto index = static_cast<std::uint32_t>(tokens.size());
        // The extent of a token other than punctuation (which the cases below set) is its length.
        if (length < Token::kFar) {
            token.extent = static_cast<std::uint16_t>(length);
        } else {
            token.extent = Token::kFar;
            tokens.far_.emplace_back(index, static_cast<std::uint32_t>(offset + length));
        }
        switch (raw.kind) {
            case RawKind::Whitespace:
                return true;
            case RawKind::LineComment:
            case RawKind::BlockComment:
                // A comment reaches here only if it is a doc comment or unterminated. An
                // unterminated one is an error; a terminated one is kept as a doc comment.
                if (!raw.terminated) return error("unterminated block comment", offset);
                token.kind = TokenKind::DocComment;
                token.doc = raw.doc;
                break;
            case RawKind::Ident:
                token.kind = TokenKind::Ident;
                break;
            case RawKind::RawIdent:
                token.kind = TokenKind::Ident;
                token.raw = true;
                break;
            case RawKind::Lifetime: {
                // `offset + 1` is the byte after the quote. A lifetime such as `'1a` is refused,
                // and `'r#a` is marked raw.
                const char second = text[offset + 1];
                if (second >= '0' && second <= '9') return error("invalid lifetime name", offset);
                token.kind = TokenKind::Lifetime;
                token.raw = text.substr(offset + 1, 2) == "r#";
                break;
            }
            case RawKind::Literal:
                if (!raw.terminated) return error("unterminated literal", offset);
                if (raw.empty_digits) return error("invalid numeric literal", offset);
                token.kind = TokenKind::Literal;
                token.literal = raw.literal;
                break;
            case RawKind::PoundPrefix:
                token.kind = TokenKind::Punct;
                // A punctuation token's extent holds its character instead of a length. The lone
                // `#` split off by each_raw is stored the same way.
                token.extent = '#';
                break;
            case RawKind::Punct: {
                const char c = text[offset];
                token.extent = static_cast<std::uint8_t>(c);
                if (c == '(' || c == '[' || c == '{') {
                    token.kind = TokenKind::Open;
                    token.delim = c == '(' ? Delimiter::Parenthesis : c == '[' ? Delimiter::Bracket : Delimiter::Brace;
                } else if (c == ')' || c == ']' || c == '}') {
                    token.kind = TokenKind::Close;
                    token.delim = c == ')' ? Delimiter::Parenthesis : c == ']' ? Delimiter::Bracket : Delimiter::Brace;
                } else {
                    token.kind = TokenKind::Punct;
                }
                break;
            }
            case RawKind::InvalidIdent:
                return error("identifiers cannot contain emoji", offset);
            case RawKind::Unknown:
                return error("unexpected character in source", offset);
        }
        // Example: in `->` the `-` is joint because `>` follows directly; in `- >` it is not.
        if (token.kind == TokenKind::Punct) token.joint = joint_char(text, offset + length);
        if (token.kind == TokenKind::Open) {
            if (open.size() >= kMaxDelimiterDepth) return error("delimiters nested too deeply", offset);
            open.push_back(index);
            token.extent = 0;  // until its partner is found
        } else if (token.kind == TokenKind::Close) {
            if (open.empty()) return error("unexpected closing delimiter", offset);
            const std::uint32_t partner = open.back();
            if (tokens[partner].delim != token.delim) return error("mismatched closing delimiter", offset);
            open.pop_back();
            // The distance is counted in tokens, and both delimiters get it: for `( a )` the
            // opener is index 0 and the closer index 2, so each has extent 2. From kFar on, far_
            // gets one entry from each delimiter to the other's index.
            const std::uint32_t distance = index - partner;
            if (distance < Token::kFar) {
                token.extent = tokens[partner].extent = static_cast<std::uint16_t>(distance);
            } else {
                token.extent = tokens[partner].extent = Token::kFar;
                tokens.far_.emplace_back(partner, index);
                tokens.far_.emplace_back(index, partner);
            }
        }
        tokens.items_.push_back(token);
        return true;
    });
    if (!complete) return false;
    // Reports the innermost delimiter still open, at its first byte.
    if (!open.empty()) return error("unclosed delimiter", tokens[open.back()].begin);
    // An opener's far_ entry is appended only when its closer is found, after the entries of
    // tokens between them. far_ is therefore sorted once at the end.
    std::sort(tokens.far_.begin(), tokens.far_.end());
    return true;
}

}  // namespace varkle::rust
