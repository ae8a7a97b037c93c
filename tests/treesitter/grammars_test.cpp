#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include <string>

extern "C" const TSLanguage* tree_sitter_python();
extern "C" const TSLanguage* tree_sitter_typescript();
extern "C" const TSLanguage* tree_sitter_tsx();

namespace {

std::string root_kind(const TSLanguage* language, const std::string& source, bool* has_error) {
    TSParser* parser = ts_parser_new();
    EXPECT_TRUE(ts_parser_set_language(parser, language));
    TSTree* tree = ts_parser_parse_string(parser, nullptr, source.data(), static_cast<uint32_t>(source.size()));
    TSNode root = ts_tree_root_node(tree);
    std::string kind = ts_node_type(root);
    *has_error = ts_node_has_error(root);
    ts_tree_delete(tree);
    ts_parser_delete(parser);
    return kind;
}

TEST(Grammars, ParseEachLanguage) {
    bool error = true;
    EXPECT_EQ(root_kind(tree_sitter_python(), "def f(x):\n    return x\n", &error), "module");
    EXPECT_FALSE(error);
    EXPECT_EQ(root_kind(tree_sitter_typescript(), "function f(x: number): number { return x; }\n", &error), "program");
    EXPECT_FALSE(error);
    EXPECT_EQ(root_kind(tree_sitter_tsx(), "const a = <div className=\"x\">{y}</div>;\n", &error), "program");
    EXPECT_FALSE(error);
}

}  // namespace
