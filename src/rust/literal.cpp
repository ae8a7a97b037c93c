/*
 * Reads and checks single literal texts. read_literal runs RawLexer over the whole text, drops
 * whitespace and plain comments, and takes a leading minus when it is glued to a number. It then
 * classifies the one remaining token by its lexer kind, and unescapes character and byte bodies to
 * check that each holds exactly one character. string_value strips the quotes, and the hashes of a
 * raw string, and resolves escapes through the same unescape helper.
 */
#include "rust/literal.hpp"

#include <vector>

#include "rust/lexer.hpp"
#include "text/hex.hpp"
#include "text/utf8.hpp"

namespace varkle::rust {

namespace {

// A token kept together with its byte offset in the text, since RawToken records only its length.
struct Lexed {
    RawToken token;
    std::size_t offset;
};

// Resolves the escapes of a quoted body; returns false on an invalid escape. `count` receives the number of
// characters (escapes count once).
bool unescape(std::string_view body, bool allow_continuation, std::string& out, std::size_t& count) {
    count = 0;
    std::size_t i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (c != '\\') {
            std::size_t length = 0;
            // A character that is not an escape is copied whole, as many bytes as decode_utf8
            // reports for it, and counts as one character.
            text::decode_utf8(body, i, &length);
            out.append(body.substr(i, length));
            i += length;
            ++count;
            continue;
        }
        // A backslash that is the last byte of the body has nothing to escape and is invalid.
        if (i + 1 >= body.size()) return false;
        const char e = body[i + 1];
        i += 2;
        switch (e) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case '0': out += '\0'; break;
            case '\'': out += '\''; break;
            case '"': out += '"'; break;
            case 'x': {
                if (i + 2 > body.size()) return false;
                const int hi = text::hex_value(body[i]);
                const int lo = text::hex_value(body[i + 1]);
                // Character and string literals take only ASCII from a hex escape; `\x80` and up are invalid.
                if (hi < 0 || lo < 0 || hi > 7) return false;
                text::append_utf8(out, static_cast<char32_t>(hi * 16 + lo));
                i += 2;
                break;
            }
            case 'u': {
                if (i >= body.size() || body[i] != '{') return false;
                const std::size_t close = body.find('}', i);
                if (close == std::string_view::npos) return false;
                char32_t value = 0;
                int digits = 0;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (body[k] == '_') continue;
                    const int h = text::hex_value(body[k]);
                    if (h < 0 || ++digits > 6) return false;
                    value = value * 16 + static_cast<char32_t>(h);
                }
                if (digits == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
                text::append_utf8(out, value);
                i = close + 1;
                break;
            }
            // A backslash before a line feed is a continuation: it skips the following spaces,
            // tabs, carriage returns and line feeds, adds no character, and so uses continue to
            // bypass the count.
            case '\n':
                if (!allow_continuation) return false;
                while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' || body[i] == '\r'))
                    ++i;
                continue;
            default:
                return false;
        }
        ++count;
    }
    return true;
}

}  // namespace

Result<std::string> string_value(std::string_view text) {
    std::size_t i = 0;
    // A raw string counts the hashes after `r`, and its closing delimiter is a quote followed by
    // that many hashes. The search runs from the end so that a suffix is left out; e.g. r#"a"b"#
    // has one hash, and the closing `"#` at offset 6 gives the body a"b.
    if (i < text.size() && text[i] == 'r') {
        ++i;
        std::size_t hashes = 0;
        while (i < text.size() && text[i] == '#') {
            ++hashes;
            ++i;
        }
        if (i >= text.size() || text[i] != '"') return fail("not a string literal");
        const std::size_t open = i + 1;
        const std::string closing = "\"" + std::string(hashes, '#');
        const std::size_t close = text.rfind(closing);
        if (close == std::string_view::npos || close < open) return fail("not a string literal");
        // Raw bodies are returned as they stand, with no escape processing.
        return std::string(text.substr(open, close - open));
    }
    if (text.empty() || text[0] != '"') return fail("not a string literal");
    // The last quote closes the string, so any suffix after it is dropped; close == 0 means the
    // opening quote is the only one.
    const std::size_t close = text.rfind('"');
    if (close == 0) return fail("not a string literal");
    std::string out;
    std::size_t count = 0;
    // Plain strings allow line continuations, so the escape helper is told to accept them here.
    if (!unescape(text.substr(1, close - 1), true, out, count)) return fail("invalid escape in string literal");
    return out;
}

Result<LiteralInfo> read_literal(std::string_view text) {
    std::vector<Lexed> tokens;
    RawLexer lexer(text);
    // The text is lexed whole. An unclosed plain comment fails, and doc comments are kept as
    // tokens, so a doc comment counts as something besides the literal.
    while (!lexer.at_end()) {
        const std::size_t offset = lexer.offset();
        const RawToken token = lexer.next();
        if (token.kind == RawKind::Whitespace) continue;
        const bool comment = token.kind == RawKind::LineComment || token.kind == RawKind::BlockComment;
        if (comment && token.doc == DocStyle::None) {
            if (!token.terminated) return fail("unterminated comment");
            continue;
        }
        tokens.push_back(Lexed{token, offset});
    }
    if (tokens.empty()) return fail("expected a literal");
    std::size_t k = 0;
    bool negative = false;
    // A `-` joins the literal only when the next token starts at the very next byte and is an
    // integer or float. So `-1` sets k to 1, while `- 1` keeps both tokens and fails the count
    // check below.
    if (tokens[0].token.kind == RawKind::Punct && text[tokens[0].offset] == '-' && tokens.size() > 1 &&
        tokens[1].offset == tokens[0].offset + 1 && tokens[1].token.kind == RawKind::Literal &&
        (tokens[1].token.literal == LiteralKind::Int || tokens[1].token.literal == LiteralKind::Float)) {
        negative = true;
        k = 1;
    }
    (void)negative;
    // After the optional minus exactly one token must remain, so `1 2` or a lone `-` fails.
    if (k + 1 != tokens.size()) return fail("expected exactly one literal");
    const Lexed& lexed = tokens[k];
    const RawToken& t = lexed.token;
    const std::string_view token_text = text.substr(lexed.offset, t.length);
    LiteralInfo info;
    // The Booleans lex as identifiers, so they are recognised by their text before the literal
    // check.
    if (t.kind == RawKind::Ident && (token_text == "true" || token_text == "false")) {
        info.type = LiteralType::Bool;
        return info;
    }
    if (t.kind != RawKind::Literal) return fail("expected a literal");
    // An unclosed quote, or a number with no digits such as `0x`, lexes as a literal but is
    // rejected here.
    if (!t.terminated || t.empty_digits) return fail("invalid literal");
    // suffix_start equals the token length when there is no suffix, which gives an empty suffix
    // string.
    info.suffix = std::string(token_text.substr(t.suffix_start));
    switch (t.literal) {
        case LiteralKind::Int: info.type = LiteralType::Int; break;
        case LiteralKind::Float: info.type = LiteralType::Float; break;
        case LiteralKind::Str:
        case LiteralKind::RawStr: info.type = LiteralType::Str; break;
        case LiteralKind::ByteStr:
        case LiteralKind::RawByteStr: info.type = LiteralType::ByteStr; break;
        case LiteralKind::CStr:
        case LiteralKind::RawCStr: info.type = LiteralType::CStr; break;
        case LiteralKind::Char:
        case LiteralKind::Byte: {
            info.type = t.literal == LiteralKind::Char ? LiteralType::Char : LiteralType::Byte;
            // The body lies between the opening quote, after the `b` of a byte, and the closing
            // quote just before the suffix; e.g. b'a' has open 2 and suffix_start 4, so the body
            // is substr(2, 1), which is "a".
            const std::size_t open = t.literal == LiteralKind::Byte ? 2 : 1;
            const std::string_view body = token_text.substr(open, t.suffix_start - open - 1);
            std::string value;
            std::size_t count = 0;
            // Continuations are not allowed here, and the body must resolve to exactly one
            // character, so '' and 'ab' both fail.
            if (!unescape(body, false, value, count) || count != 1) return fail("invalid character literal");
            break;
        }
    }
    return info;
}

}  // namespace varkle::rust
