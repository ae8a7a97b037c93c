#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "treesitter/columns.hpp"
#include "treesitter/language.hpp"
#include "treesitter/parser.hpp"
#include "treesitter/walk.hpp"

namespace varkle::treesitter {
namespace {

Tree parse(Grammar grammar, const std::string& text) {
    Parser parser;
    EXPECT_TRUE(parser.set_language(language(grammar)));
    auto tree = parser.parse(text);
    EXPECT_TRUE(tree.has_value());
    return std::move(*tree);
}

std::vector<std::string> kinds(TSNode root, Children children, const std::string& stop_at = "") {
    std::vector<std::string> seen;
    walk(root, children, [&](TSNode node) {
        seen.emplace_back(ts_node_type(node));
        return seen.back() != stop_at;
    });
    return seen;
}

TEST(TreeSitterWalk, VisitsInPreOrder) {
    const std::string text = "f(a)\n";
    Tree tree = parse(Grammar::Python, text);
    EXPECT_EQ(kinds(tree.root(), Children::All),
              (std::vector<std::string>{"module", "expression_statement", "call", "identifier", "argument_list", "(",
                                        "identifier", ")"}));
    EXPECT_EQ(kinds(tree.root(), Children::Named),
              (std::vector<std::string>{"module", "expression_statement", "call", "identifier", "argument_list",
                                        "identifier"}));
    // Declining to descend skips the subtree but not the siblings that follow.
    EXPECT_EQ(kinds(tree.root(), Children::Named, "argument_list"),
              (std::vector<std::string>{"module", "expression_statement", "call", "identifier", "argument_list"}));
    // A walk from an inner node stays below it.
    TSNode call = ts_node_named_child(ts_node_named_child(tree.root(), 0), 0);
    EXPECT_EQ(kinds(ts_node_named_child(call, 1), Children::All),
              (std::vector<std::string>{"argument_list", "(", "identifier", ")"}));
}

TEST(TreeSitterWalk, DeepNestingDoesNotExhaustTheStack) {
    std::string text = "x = " + std::string(20000, '[') + std::string(20000, ']') + "\n";
    Tree tree = parse(Grammar::Python, text);
    std::size_t lists = 0;
    walk(tree.root(), Children::Named, [&](TSNode node) {
        if (std::string(ts_node_type(node)) == "list") ++lists;
        return true;
    });
    EXPECT_GT(lists, 1000u);
}

TEST(TreeSitterParser, GrammarsAndOwnership) {
    Tree tsx = parse(Grammar::Tsx, "const a = <b>{c}</b>;\n");
    EXPECT_FALSE(ts_node_has_error(tsx.root()));
    Tree ts = parse(Grammar::TypeScript, "let x = <T>y;\n");
    EXPECT_FALSE(ts_node_has_error(ts.root()));
    // Syntax errors still give a tree.
    Tree broken = parse(Grammar::Python, "def (:\n");
    EXPECT_TRUE(ts_node_has_error(broken.root()));
    Tree moved = std::move(broken);
    EXPECT_EQ(std::string(ts_node_type(moved.root())), "module");
    // Without a language the parser gives no tree.
    Parser bare;
    EXPECT_FALSE(bare.parse("x\n").has_value());
}

TEST(TreeSitterParser, AbandonsACyclingRecovery) {
    // The TSX grammar's error recovery never finishes on this input.
    const std::string cycling = "[*/ass\n\xc2\x85//:a.b]--r";
    Parser tsx;
    ASSERT_TRUE(tsx.set_language(language(Grammar::Tsx)));
    EXPECT_FALSE(tsx.parse(cycling).has_value());
    // The parser starts afresh afterwards.
    auto next = tsx.parse("let a = 1;\n");
    ASSERT_TRUE(next.has_value());
    EXPECT_FALSE(ts_node_has_error(next->root()));
    // The TypeScript grammar recovers from the same text.
    Tree recovered = parse(Grammar::TypeScript, cycling);
    EXPECT_TRUE(ts_node_has_error(recovered.root()));
}

TEST(TreeSitterColumns, CountsCharactersOfTheLine) {
    const std::string text = "a = 1\ns = \"\xc3\xa9\xe2\x82\xac\" + b\n";  // é (2 bytes) and € (3 bytes)
    Tree tree = parse(Grammar::Python, text);
    TSNode found{};
    walk(tree.root(), Children::Named, [&](TSNode node) {
        if (std::string(ts_node_type(node)) == "identifier" && text.substr(ts_node_start_byte(node), 1) == "b") {
            found = node;
        }
        return true;
    });
    ASSERT_FALSE(ts_node_is_null(found));
    EXPECT_EQ(byte_column(ts_node_start_point(found)), 15u);
    EXPECT_EQ(char_column(text, ts_node_start_byte(found), ts_node_start_point(found)), 12u);
}

}  // namespace
}  // namespace varkle::treesitter
