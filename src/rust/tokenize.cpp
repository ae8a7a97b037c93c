#include "rust/tokenize.hpp"

#include "text/utf8.hpp"
#include "text/whitespace.hpp"

namespace varkle::rust {

namespace {

// Advances a position over text[from, to).
void advance(std::string_view text, std::size_t from, std::size_t to, Position& position) {
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 0;
        } else if (!text::continues_character(text[i])) {
            ++position.column;
        }
    }
}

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

bool unicode_space(std::string_view text, std::size_t at) {
    std::size_t length = 0;
    return text::is_white_space(text::decode_utf8(text, at, &length));
}

}  // namespace

Position position_at(std::string_view text, std::size_t offset) {
    Position position;
    advance(text, 0, offset, position);
    return position;
}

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
        if (token.kind == RawKind::Punct && text[start + 2 + at] == '[') return start;
        break;
    }
    const std::size_t newline = text.find('\n', start);
    return newline == std::string_view::npos ? text.size() : newline;
}

bool tokenize(std::string_view text, std::size_t start, Position start_position, std::vector<Token>& tokens,
              Problem& problem) {
    tokens.clear();
    tokens.reserve((text.size() - start) / 4 + 16);
    std::vector<std::uint32_t> open;
    Position position = start_position;
    std::size_t offset = start;
    RawLexer lexer(text.substr(start));
    auto error = [&](std::string message, Position at) {
        problem.message = std::move(message);
        problem.has_position = true;
        problem.position = at;
        return false;
    };
    while (!lexer.at_end()) {
        const RawToken raw = lexer.next();
        std::size_t length = raw.length;
        Token token;
        token.span.begin = static_cast<std::uint32_t>(offset);
        token.span.start = position;
        bool keep = true;
        switch (raw.kind) {
            case RawKind::Whitespace:
                keep = false;
                break;
            case RawKind::LineComment:
            case RawKind::BlockComment:
                if (!raw.terminated) return error("unterminated block comment", position);
                if (raw.doc == DocStyle::None) {
                    keep = false;
                } else {
                    token.kind = TokenKind::DocComment;
                    token.doc = raw.doc;
                }
                break;
            case RawKind::Ident:
                token.kind = TokenKind::Ident;
                break;
            case RawKind::RawIdent:
                token.kind = TokenKind::Ident;
                token.raw = true;
                break;
            case RawKind::Lifetime: {
                const char second = text[offset + 1];
                if (second >= '0' && second <= '9') return error("invalid lifetime name", position);
                token.kind = TokenKind::Lifetime;
                token.raw = text.substr(offset + 1, 2) == "r#";
                break;
            }
            case RawKind::Literal:
                if (!raw.terminated) return error("unterminated literal", position);
                if (raw.empty_digits) return error("invalid numeric literal", position);
                token.kind = TokenKind::Literal;
                token.literal = raw.literal;
                token.suffix = raw.suffix_start;
                break;
            case RawKind::PoundPrefix:
                // `##` and `#"`: the parser sees a lone `#`; lexing resumes after it.
                length = 1;
                lexer = RawLexer(text.substr(offset + 1));
                token.kind = TokenKind::Punct;
                token.punct = '#';
                break;
            case RawKind::Punct: {
                const char c = text[offset];
                token.punct = c;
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
                return error("identifiers cannot contain emoji", position);
            case RawKind::Unknown:
                if (unicode_space(text, offset)) {
                    keep = false;
                    break;
                }
                return error("unexpected character in source", position);
        }
        Position end = position;
        advance(text, offset, offset + length, end);
        if (keep) {
            token.span.stop = static_cast<std::uint32_t>(offset + length);
            token.span.end = end;
            if (token.kind == TokenKind::Punct) token.joint = joint_char(text, offset + length);
            const auto index = static_cast<std::uint32_t>(tokens.size());
            if (token.kind == TokenKind::Open) {
                if (open.size() >= kMaxDelimiterDepth) return error("delimiters nested too deeply", position);
                open.push_back(index);
            } else if (token.kind == TokenKind::Close) {
                if (open.empty()) return error("unexpected closing delimiter", position);
                const std::uint32_t partner = open.back();
                if (tokens[partner].delim != token.delim) return error("mismatched closing delimiter", position);
                open.pop_back();
                tokens[partner].partner = index;
                token.partner = partner;
            }
            tokens.push_back(token);
        }
        position = end;
        offset += length;
    }
    if (!open.empty()) return error("unclosed delimiter", tokens[open.back()].span.start);
    return true;
}

}  // namespace varkle::rust
