#pragma once
// The two views of a callable that the duplicate rules compare, derived while the tree is held.
//
// The normalised body is a flat token list: delimiters and punctuation kept, 36 keywords kept, every other
// identifier one tag and every literal a tag of its kind, so bodies that differ only in names, literal values
// of one kind and suffix, comments or layout give equal lists. Each token is a code: the texts of a closed
// table below FIRST_LITERAL_TAG, and from it the suffixed number literal tags ("literal:int:u8"), numbered by
// the `BodyTokenizer` in the order it meets them. The interface is the signature as one text, used only to
// test two callables for equality.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rust/literal.hpp"
#include "rust/printer.hpp"
#include "rust/syntax.hpp"

namespace varkle::scan {

inline constexpr std::size_t KEYWORD_COUNT = 36;
// "identifier", the keywords, the open and close delimiters, six literal tags and a punctuation per byte.
inline constexpr std::uint32_t FIRST_LITERAL_TAG = 1 + KEYWORD_COUNT + 4 + 4 + 6 + 256;

// The text of a code: a closed-table text, or `literal_tags[code - FIRST_LITERAL_TAG]`.
std::string_view token_text(std::uint32_t code, const std::vector<std::string>& literal_tags);

// Normalises bodies, numbering the suffixed number literal tags it meets from FIRST_LITERAL_TAG.
class BodyTokenizer : private rust::TokenVisitor {
public:
    // The body's statements rendered as token trees and normalised in order.
    std::vector<std::uint32_t> normalize(const rust::File& file, const rust::Node& body);
    // Every suffixed number literal tag met so far, in code order.
    const std::vector<std::string>& literal_tags() const { return tags_; }

private:
    // The trees arrive one by one from the printer, never built.
    void ident(std::string_view text) override;
    void literal(std::string_view text, rust::LiteralKind kind) override;
    void punct(char c, bool joint) override;
    void open(rust::Delimiter delimiter) override;
    void close() override;

    // The code of a plain number literal of a kind and suffix met before.
    struct NumberCode {
        rust::LiteralKind kind;
        std::string suffix;
        std::uint32_t code;
    };

    std::map<std::string, std::uint32_t, std::less<>> codes_;
    std::vector<NumberCode> numbers_;
    std::vector<std::string> tags_;
    std::vector<rust::Delimiter> groups_;  // the open groups, innermost last
    std::vector<std::uint32_t>* out_ = nullptr;
};

bool rust_keyword(std::string_view name);

// "str", "bytes", "cstr", "char", "byte", "int:{suffix}", "float:{suffix}" or "other".
std::string literal_tag(const rust::TokenTree& literal);

// Ten signature fields joined by "|": name, quoted input types, return, generics, where clause, async, const,
// unsafe, ABI, variadic part.
std::string interface(const rust::File& file, const rust::Node& signature);

}  // namespace varkle::scan
