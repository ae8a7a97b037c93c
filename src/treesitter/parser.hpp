#pragma once
// Owning handles for a tree-sitter parser and the trees it returns. Both are move-only; the tree is
// independent of the parser that made it and of the text, which the caller keeps alive for node texts.

#include <tree_sitter/api.h>

#include <optional>
#include <string_view>

namespace varkle::treesitter {

class Tree {
public:
    explicit Tree(TSTree* tree) : tree_(tree) {}
    ~Tree();
    Tree(Tree&& other) noexcept : tree_(other.tree_) { other.tree_ = nullptr; }
    Tree& operator=(Tree&& other) noexcept;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    TSNode root() const { return ts_tree_root_node(tree_); }

private:
    TSTree* tree_;
};

class Parser {
public:
    Parser();
    ~Parser();
    Parser(Parser&& other) noexcept : parser_(other.parser_) { other.parser_ = nullptr; }
    Parser& operator=(Parser&& other) noexcept;
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // False when the grammar's ABI does not fit the runtime.
    bool set_language(const TSLanguage* language);
    // Parses UTF-8 text without a previous tree. Syntax errors do not prevent a tree: they appear as ERROR and
    // MISSING nodes in it. Empty when no language is set, or when the parse exceeds its step budget: the
    // runtime's error recovery can cycle without end on some malformed input, so a parse may take a fixed
    // number of steps plus a number proportional to the text's size (far above what real code needs) and is
    // abandoned beyond that. The budget counts steps, not time, so the outcome is the same on every run.
    std::optional<Tree> parse(std::string_view text);

private:
    TSParser* parser_;
};

}  // namespace varkle::treesitter
