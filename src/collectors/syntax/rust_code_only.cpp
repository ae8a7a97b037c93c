#include "collectors/syntax/code_only.hpp"

#include <cstring>
#include <utility>

#include "collectors/syntax/mask.hpp"
#include "rust/lexer.hpp"
#include "rust/syntax.hpp"

namespace varkle::collectors::syntax {
namespace {

bool non_code_literal(rust::LiteralKind kind) {
    return kind != rust::LiteralKind::Int && kind != rust::LiteralKind::Float;
}

bool non_code(const rust::RawToken& token) {
    switch (token.kind) {
        case rust::RawKind::LineComment:
        case rust::RawKind::BlockComment: return true;
        case rust::RawKind::Literal: return non_code_literal(token.literal);
        default: return false;
    }
}

// Masks the non-code raw tokens of text[start, end), lexed on their own.
void mask_raw(std::string& buffer, std::string_view text, std::size_t start, std::size_t end) {
    const std::string_view part = text.substr(start, end - start);
    rust::RawLexer lexer(part);
    while (!lexer.at_end()) {
        const std::size_t at = lexer.offset();
        const rust::RawToken token = lexer.next();
        if (non_code(token)) mask(buffer, start + at, start + at + token.length);
    }
}

// Where the parse's tokens are not the raw lexer's from the first byte: a skipped byte-order mark or `#!` line,
// and a `#` directly before `#` or `"`, which the raw lexer takes together with the next character.
bool tokens_differ_from_raw_lexing(std::string_view text, const rust::TokenVector& tokens) {
    if (text.starts_with("\xEF\xBB\xBF")) return true;
    if (text.starts_with("#!") && (tokens.empty() || tokens.front().begin != 0)) return true;
    for (const rust::Token& token : tokens)
        if (token.kind == rust::TokenKind::Punct && token.punct == '#' && token.stop() < text.size() &&
            (text[token.stop()] == '#' || text[token.stop()] == '"'))
            return true;
    return false;
}

}  // namespace

std::string rust_code_only(std::string_view text) {
    std::string buffer(text);
    mask_raw(buffer, text, 0, text.size());
    return checked_utf8(std::move(buffer));
}

std::string rust_code_only(const rust::File& file) {
    const std::string_view text = file.text();
    const rust::TokenVector& tokens = file.tokens();
    if (tokens_differ_from_raw_lexing(text, tokens)) return rust_code_only(text);
    std::string buffer(text);
    // Between two tokens lie white space and ordinary comments, and a comment starts with '/'.
    const auto mask_gap = [&](std::size_t start, std::size_t end) {
        if (end > start && std::memchr(text.data() + start, '/', end - start) != nullptr)
            mask_raw(buffer, text, start, end);
    };
    std::size_t gap = 0;
    for (const rust::Token& token : tokens) {
        mask_gap(gap, token.begin);
        if (token.kind == rust::TokenKind::DocComment ||
            (token.kind == rust::TokenKind::Literal && non_code_literal(token.literal)))
            mask(buffer, token.begin, token.stop());
        gap = token.stop();
    }
    mask_gap(gap, text.size());
    return checked_utf8(std::move(buffer));
}

}  // namespace varkle::collectors::syntax
