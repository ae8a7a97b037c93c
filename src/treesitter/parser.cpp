#include "treesitter/parser.hpp"

#include <cstdint>
#include <limits>
#include <utility>

namespace varkle::treesitter {

Tree::~Tree() {
    if (tree_ != nullptr) ts_tree_delete(tree_);
}

Tree& Tree::operator=(Tree&& other) noexcept {
    if (this != &other) {
        if (tree_ != nullptr) ts_tree_delete(tree_);
        tree_ = std::exchange(other.tree_, nullptr);
    }
    return *this;
}

Parser::Parser() : parser_(ts_parser_new()) {}

Parser::~Parser() {
    if (parser_ != nullptr) ts_parser_delete(parser_);
}

Parser& Parser::operator=(Parser&& other) noexcept {
    if (this != &other) {
        if (parser_ != nullptr) ts_parser_delete(parser_);
        parser_ = std::exchange(other.parser_, nullptr);
    }
    return *this;
}

bool Parser::set_language(const TSLanguage* language) { return ts_parser_set_language(parser_, language); }

std::optional<Tree> Parser::parse(std::string_view text) {
    // The runtime addresses text with 32-bit offsets.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    TSTree* tree = ts_parser_parse_string(parser_, nullptr, text.data(), static_cast<std::uint32_t>(text.size()));
    if (tree == nullptr) return std::nullopt;
    return Tree(tree);
}

}  // namespace varkle::treesitter
