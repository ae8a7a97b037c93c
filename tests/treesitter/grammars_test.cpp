#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include <cstdlib>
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

// Each comment of a Python tree as ROW:PARENT@ROW, so that where the scanner put the indentation tokens around a
// block of comment lines shows.
void comment_places(TSNode node, std::string* out) {
    if (std::string(ts_node_type(node)) == "comment") {
        TSNode parent = ts_node_parent(node);
        if (!out->empty()) out->push_back(' ');
        *out += std::to_string(ts_node_start_point(node).row) + ":" + ts_node_type(parent) + "@" +
                std::to_string(ts_node_start_point(parent).row);
    }
    for (uint32_t i = 0; i < ts_node_child_count(node); ++i) comment_places(ts_node_child(node, i), out);
}

std::string parse_python(TSParser* parser, const std::string& source, std::string* places) {
    TSTree* tree = ts_parser_parse_string(parser, nullptr, source.data(), static_cast<uint32_t>(source.size()));
    TSNode root = ts_tree_root_node(tree);
    char* text = ts_node_string(root);
    std::string tree_text = text;
    free(text);
    if (places != nullptr) comment_places(root, places);
    ts_tree_delete(tree);
    return tree_text;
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

// The Python scanner reads a block of comment lines once and keeps what follows it for the block's later lines:
// the indentation tokens must fall where the grammar's own scanner puts them, for a block below, at and above the
// block's indentation, before code, a dedent, `else` and the end of the file.
TEST(Grammars, PythonCommentBlocksKeepTheirBlocks) {
    struct Case {
        const char* source;
        const char* places;
    };
    const Case cases[] = {
        {"def f(a):\n    q = a\n# x\n# y\n    return q\n", "2:block@1 3:block@1"},
        {"def f(a):\n    q = a\n    # x\n    # y\nz = 1\n", "2:block@1 3:block@1"},
        {"def f(a):\n    q = a\n# x\n# y\nz = 1\n", "2:module@0 3:module@0"},
        {"def f(a):\n    q = a\n    # x\n# y\n# z\nw = 1\n", "2:block@1 3:module@0 4:module@0"},
        {"if a:\n    q = a\n        # x\n# y\n    # z\nelse:\n    q = 2\n",
         "2:block@1 3:if_statement@0 4:if_statement@0"},
        {"def f(a):\n    if a:\n        q = a\n        # x\n    # y\n# z\n", "3:block@2 4:block@1 5:module@0"},
        {"def f(a):\r\n    q = a\r\n\r\n# x\r\n  \r\n    # y\r\nz = 1\r\n", "3:module@0 5:module@0"},
        {"def f(a):\n    q = a\n    # x \\\n\f    # y\n\t# z\n    return q\n", "2:block@1 3:block@1 4:block@1"},
    };
    TSParser* parser = ts_parser_new();
    ASSERT_TRUE(ts_parser_set_language(parser, tree_sitter_python()));
    for (const Case& c : cases) {
        std::string places;
        parse_python(parser, c.source, &places);
        EXPECT_EQ(places, c.places) << c.source;
    }
    // What the scanner kept of one text never serves the next parse, though the comments stand at the same offsets.
    const std::string first = "def f(a):\n    q = a\n# x\n# y\nz = 1\n";
    const std::string second = "def f(a):\n    q = a\n# x\n# y\n    return q\n";
    TSParser* fresh = ts_parser_new();
    ASSERT_TRUE(ts_parser_set_language(fresh, tree_sitter_python()));
    parse_python(parser, first, nullptr);
    EXPECT_EQ(parse_python(parser, second, nullptr), parse_python(fresh, second, nullptr));
    ts_parser_delete(fresh);
    ts_parser_delete(parser);
}

}  // namespace
