#include "collectors/syntax/code_only.hpp"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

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

// Hands each non-code raw token of text[start, end), lexed on their own, to `masked` as a byte range.
template <typename Masked>
void raw_code_masks(std::string_view text, std::size_t start, std::size_t end, Masked&& masked) {
    const std::string_view part = text.substr(start, end - start);
    rust::RawLexer lexer(part);
    while (!lexer.at_end()) {
        const std::size_t at = lexer.offset();
        const rust::RawToken token = lexer.next();
        if (non_code(token)) masked(start + at, start + at + token.length);
    }
}

// Where the parse's tokens are not the raw lexer's from the first byte: a skipped byte-order mark or `#!` line,
// and a `#` directly before `#` or `"`, which the raw lexer takes together with the next character.
bool tokens_differ_from_raw_lexing(std::string_view text, const rust::TokenVector& tokens) {
    if (text.starts_with("\xEF\xBB\xBF")) return true;
    if (text.starts_with("#!") && (tokens.empty() || tokens.front().begin != 0)) return true;
    for (const rust::Token& token : tokens)
        if (token.kind == rust::TokenKind::Punct && token.punct() == '#' && token.begin + 1 < text.size() &&
            (text[token.begin + 1] == '#' || text[token.begin + 1] == '"'))
            return true;
    return false;
}

}  // namespace

std::string rust_code_only(std::string_view text) {
    std::string buffer(text);
    raw_code_masks(text, 0, text.size(), [&](std::size_t start, std::size_t end) { mask(buffer, start, end); });
    return checked_utf8(std::move(buffer));
}

RustCodeMasks rust_code_masks(const rust::File& file) {
    const std::string_view text = file.text();
    const rust::TokenVector& tokens = file.tokens();
    RustCodeMasks masks;
    // Ranges are kept while they cost less than a quarter of the text (or are few); past that the raw reading serves.
    const std::size_t most = std::max<std::size_t>(64, text.size() / 4 / sizeof(masks.ranges.front()));
    const auto add = [&](std::size_t start, std::size_t end) {
        if (masks.ranges.size() < most) masks.ranges.emplace_back(start, end);
        else masks.raw = true;
    };
    // Between two tokens lie white space and ordinary comments, and a comment starts with '/'.
    const auto mask_gap = [&](std::size_t start, std::size_t end) {
        if (end > start && std::memchr(text.data() + start, '/', end - start) != nullptr)
            raw_code_masks(text, start, end, add);
    };
    masks.raw = tokens_differ_from_raw_lexing(text, tokens);
    std::size_t gap = 0;
    for (auto token = tokens.begin(); token != tokens.end() && !masks.raw; ++token) {
        mask_gap(gap, token->begin);
        if (token->kind == rust::TokenKind::DocComment ||
            (token->kind == rust::TokenKind::Literal && non_code_literal(token->literal)))
            add(token->begin, tokens.stop(static_cast<std::size_t>(token - tokens.begin())));
        gap = tokens.stop(static_cast<std::size_t>(token - tokens.begin()));
    }
    if (!masks.raw) mask_gap(gap, text.size());
    if (masks.raw) masks.ranges = {};
    masks.ranges.shrink_to_fit();
    return masks;
}

std::string rust_code_only(std::string_view text, const RustCodeMasks& masks) {
    if (masks.raw) return rust_code_only(text);
    std::string buffer(text);
    for (const auto& [start, end] : masks.ranges) mask(buffer, start, end);
    return checked_utf8(std::move(buffer));
}

std::string rust_code_only(const rust::File& file) { return rust_code_only(file.text(), rust_code_masks(file)); }

}  // namespace varkle::collectors::syntax
