// Long lists of plain literal array elements are kept without a node each; every reader must see the tree the
// parser makes without that, which these tests show by lowering the size at which lists are kept compact.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rust/parser.hpp"
#include "rust/printer.hpp"
#include "rust/walk.hpp"

namespace varkle::rust {
namespace {

class CompactFrom {
public:
    explicit CompactFrom(std::uint32_t elements) { set_compact_literal_threshold(elements); }
    ~CompactFrom() { set_compact_literal_threshold(kCompactLiteralElements); }
    CompactFrom(const CompactFrom&) = delete;
    CompactFrom& operator=(const CompactFrom&) = delete;
};

// Eligible: plain literals (true/false included), negated or not, with or without a trailing comma, also under an
// attribute. Not eligible: a path or doubly negated element, a repeat, an attribute on an element, a nested
// array's outer list.
const char* const kSource =
    "const A: [u8; 4] = [1, 0x2F, b'c', 4u8];\n"
    "const B: [bool; 3] = [true, false, true,];\n"
    "static S: [&str; 2] = [\"a\", r\"b\"];\n"
    "fn f() -> usize {\n"
    "    let a = #[rustfmt::skip] [1.5, 2., 3e4];\n"
    "    let b = [[1, 2], [3, 4]];\n"
    "    let c = [1, -2, -3.5, 4];\n"
    "    let n = [1, - -2, 3];\n"
    "    let d = [0; 8];\n"
    "    let e = [x, 1, 2];\n"
    "    let g = [#[cfg(a)] 1, 2];\n"
    "    let h = [r#true, 1];\n"
    "    a.len() + [1, 2, 3].iter().sum::<usize>()\n"
    "}\n";

// Every node, in pre-order through the child lists, with its fields and printed text; then the walk's order.
std::string dump(const File& file) {
    std::string out;
    std::vector<std::pair<const Node*, int>> stack{{&file.root(), 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        out += std::string(static_cast<std::size_t>(depth), ' ') + kind_name(node->kind) + " " +
               std::to_string(static_cast<int>(node->role)) + " " + std::to_string(node->flags) + " " +
               std::to_string(node->first) + "-" + std::to_string(node->last) + " " + std::to_string(node->name) +
               " " + std::to_string(node->token) + " " + std::to_string(node->op_length) + " `" +
               token_text(file, node) + "`\n";
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.emplace_back(it->node, depth + 1);
    }
    walk(file.root(), [&](const Node& node, const Node* parent, Role role) {
        out += std::string(kind_name(node.kind)) + "<" + (parent ? kind_name(parent->kind) : "-") + ":" +
               std::to_string(static_cast<int>(role)) + "@" + std::to_string(node.first) + " ";
        return Visit::Enter;
    });
    for (std::uint32_t i = 0; i < file.tokens().size(); ++i) out += std::to_string(file.spacing(i));
    return out;
}

std::vector<std::string> compact_arrays(const File& file) {
    std::vector<std::string> texts;
    walk(file.root(), [&](const Node& node, const Node*, Role) {
        if (node.children.compact_run() == nullptr) return Visit::Enter;
        const Span span = file.span(node);
        texts.emplace_back(file.text().substr(span.begin, span.stop - span.begin));
        return Visit::Enter;
    });
    return texts;
}

TEST(RustCompactElements, TreesReadTheSameWhetherCompactOrNot) {
    const ParseResult plain = parse_file(kSource);
    ASSERT_TRUE(plain.ok()) << plain.error().message;
    EXPECT_TRUE(compact_arrays(*plain.file()).empty());
    const CompactFrom two(2);
    const ParseResult compact = parse_file(kSource);
    ASSERT_TRUE(compact.ok()) << compact.error().message;
    EXPECT_EQ(compact_arrays(*compact.file()),
              (std::vector<std::string>{"[1, 0x2F, b'c', 4u8]", "[true, false, true,]", "[\"a\", r\"b\"]",
                                        "#[rustfmt::skip] [1.5, 2., 3e4]", "[1, 2]", "[3, 4]", "[1, -2, -3.5, 4]",
                                        "[1, 2, 3]"}));
    EXPECT_EQ(dump(*compact.file()), dump(*plain.file()));
}

// Readers that ask for roles other than the elements' never make the element nodes; those that ask get real
// nodes, the same ones each time.
TEST(RustCompactElements, ChildQueriesOnACompactList) {
    const CompactFrom two(2);
    const ParseResult parsed = parse_file("fn f() { let a = #[x] [7, 8, -9]; }");
    ASSERT_TRUE(parsed.ok());
    const Node* array = nullptr;
    walk(parsed.file()->root(), [&](const Node& node, const Node*, Role) {
        if (node.kind == Kind::ExprArray) array = &node;
        return Visit::Enter;
    });
    ASSERT_NE(array, nullptr);
    const CompactRun* run = array->children.compact_run();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(array->children.size(), 4u);
    ASSERT_NE(array->child(Role::Attr), nullptr);
    EXPECT_EQ(array->child(Role::Len), nullptr);
    EXPECT_EQ(array->all(Role::Attr).size(), 1u);
    const std::vector<const Node*> elements = array->all(Role::Elem);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(array->child(Role::Elem), elements[0]);
    EXPECT_EQ(array->children[3].node, elements[2]);
    EXPECT_EQ(elements[2]->kind, Kind::ExprUnary);
    const Node* operand = elements[2]->child(Role::Operand);
    ASSERT_NE(operand, nullptr);
    EXPECT_EQ(parsed.file()->token_text(operand->token), "9");
}

// Near the nesting bound the elements are parsed one by one, so the same input is refused the same way.
TEST(RustCompactElements, DepthIsRefusedAsBefore) {
    int refused = 0;
    for (int operators = kMaxSyntaxDepth - 100; operators <= kMaxSyntaxDepth; ++operators) {
        std::string text = "const X: [bool; 3] = ";
        for (int i = 0; i < operators; ++i) text += "! ";
        text += "[true, false, true];";
        const ParseResult plain = parse_file(text);
        const CompactFrom two(2);
        const ParseResult compact = parse_file(text);
        ASSERT_EQ(compact.ok(), plain.ok()) << operators;
        if (plain.ok()) continue;
        ++refused;
        EXPECT_EQ(compact.error().message, plain.error().message);
        EXPECT_EQ(compact.error().position.column, plain.error().position.column);
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace varkle::rust
