#pragma once
// The two views of a callable that the duplicate rules compare.
//
// `normalized_tokens` is the body as a flat token list: delimiters and punctuation kept, 36 keywords kept,
// every other identifier one tag and every literal a tag of its kind, so bodies that differ only in names,
// literal values of one kind and suffix, comments or layout give equal lists. `interface` is the signature as
// one text, used only to test two callables for equality.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rust/literal.hpp"
#include "rust/printer.hpp"
#include "scan/facts.hpp"
#include "similarity/token_numbering.hpp"

namespace varkle::patterns {

using TokenList = std::vector<std::string>;

// The body's statements rendered as token trees and normalised in order; empty without a body.
TokenList normalized_tokens(const scan::Function& function);

inline constexpr std::size_t KEYWORD_COUNT = 36;

// The ids of the closed set of normalised texts once numbered, by kind; the numbering holds the texts.
struct TokenCodes {
    similarity::TokenNumbering numbering;
    std::array<std::uint32_t, 256> punct = filled<256>();
    std::array<std::uint32_t, KEYWORD_COUNT> keyword = filled<KEYWORD_COUNT>();
    std::array<std::uint32_t, 4> open = filled<4>();
    std::array<std::uint32_t, 4> close = filled<4>();
    std::uint32_t identifier = ~std::uint32_t{0};

    template <std::size_t N>
    static constexpr std::array<std::uint32_t, N> filled() {
        std::array<std::uint32_t, N> unset{};
        unset.fill(~std::uint32_t{0});
        return unset;
    }
};

// The same list as ids of `codes.numbering`, before it is ranked.
similarity::TokenIds normalized_token_ids(const scan::Function& function, TokenCodes& codes);

void normalized(const std::vector<rust::TokenTree>& trees, TokenList& out);
void normalize_token(const rust::TokenTree& tree, TokenList& out);

bool rust_keyword(std::string_view name);

// "str", "bytes", "cstr", "char", "byte", "int:{suffix}", "float:{suffix}" or "other".
std::string literal_tag(const rust::TokenTree& literal);
std::optional<std::string> simple_literal_tag(const rust::LiteralInfo& literal);
std::optional<std::string> numeric_literal_tag(const rust::LiteralInfo& literal);

// Ten signature fields joined by "|": name, quoted input types, return, generics, where clause, async, const,
// unsafe, ABI, variadic part.
std::string interface(const scan::Function& function);

}  // namespace varkle::patterns
