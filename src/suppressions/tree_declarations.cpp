/*
 * Walks a tree-sitter tree for Python or TypeScript, turning nodes of the listed declaration kinds
 * into DeclarationSpan values and gathering comment and decorator lines. Tree-sitter rows and
 * columns count from 0, so every value is stored plus 1. In TypeScript, a node that opens with
 * decorators gets its start moved past them, and the node's own start is kept as the decorators
 * position. One span is thus reached from above its decorators and still covers them.
 */
#include "suppressions/tree_declarations.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "treesitter/walk.hpp"

namespace varkle::suppressions {

namespace {

constexpr std::array<std::string_view, 3> python_kinds{"function_definition", "class_definition", "lambda"};

constexpr std::array<std::string_view, 15> typescript_kinds{
    "function_declaration",      "generator_function_declaration", "function_expression",
    "generator_function",        "arrow_function",                 "function_signature",
    "method_definition",         "method_signature",               "abstract_method_signature",
    "class_declaration",         "abstract_class_declaration",     "interface_declaration",
    "type_alias_declaration",    "enum_declaration",               "internal_module"};

bool is_declaration(treesitter::Grammar grammar, std::string_view kind) {
    // Any grammar other than Python is checked against the TypeScript list.
    if (grammar == treesitter::Grammar::Python) return std::ranges::find(python_kinds, kind) != python_kinds.end();
    return std::ranges::find(typescript_kinds, kind) != typescript_kinds.end();
}

// The first child that is neither a decorator nor a comment, for a node that opens with decorators;
// otherwise the node itself.
TSPoint start_after_decorators(TSNode node) {
    std::uint32_t count = ts_node_child_count(node);
    // Only the first child is checked: a childless node, or one not opening with a decorator,
    // keeps its own start.
    if (count == 0 || std::string_view(ts_node_type(ts_node_child(node, 0))) != "decorator") {
        return ts_node_start_point(node);
    }
    TSTreeCursor cursor = ts_tree_cursor_new(node);
    TSPoint start = ts_node_start_point(node);
    if (ts_tree_cursor_goto_first_child(&cursor)) {
        do {
            TSNode child = ts_tree_cursor_current_node(&cursor);
            std::string_view kind = ts_node_type(child);
            // Comments between or after decorators are passed over too. If every child is a
            // decorator or a comment, the node's own start stays.
            if (kind != "decorator" && kind != "comment") {
                start = ts_node_start_point(child);
                break;
            }
        } while (ts_tree_cursor_goto_next_sibling(&cursor));
    }
    // Both the break and the end of the siblings reach this line, so the cursor is deleted on
    // either path.
    ts_tree_cursor_delete(&cursor);
    return start;
}

}  // namespace

void collect_comment_lines(TSNode node, std::set<std::uint64_t>& comment_lines) {
    treesitter::walk(node, treesitter::Children::All, [&](TSNode visited) {
        if (std::string_view(ts_node_type(visited)) != "comment") return true;
        comment_lines.insert(std::uint64_t{ts_node_start_point(visited).row} + 1);
        return false;
    });
}

void collect_declarations(TSNode node, treesitter::Grammar grammar, std::vector<DeclarationSpan>& spans,
                          std::set<std::uint64_t>& skip_lines) {
    treesitter::walk(node, treesitter::Children::Named, [&](TSNode visited) {
        std::string_view kind = ts_node_type(visited);
        if (is_declaration(grammar, kind)) {
            // A Python decorator wraps its definition; a TypeScript one opens the declaration node, where the
            // declaration's findings are located.
            TSPoint node_start = ts_node_start_point(visited);
            TSPoint start = grammar == treesitter::Grammar::Python ? node_start : start_after_decorators(visited);
            TSPoint end = ts_node_end_point(visited);
            DeclarationSpan span{std::uint64_t{start.row} + 1, std::uint64_t{start.column} + 1,
                                 std::uint64_t{end.row} + 1, std::uint64_t{end.column} + 1};
            // Decorators are recorded only when the start moved, so never for Python. Example: a
            // class at row 4, column 0 whose first token after its decorator is at row 5, column 0
            // gets start (6, 1) and decorators (5, 1).
            if (start.row != node_start.row || start.column != node_start.column) {
                span.decorators_line = std::uint64_t{node_start.row} + 1;
                span.decorators_column = std::uint64_t{node_start.column} + 1;
            }
            spans.push_back(span);
        }
        if (kind == "decorator") {
            std::uint64_t last = std::uint64_t{ts_node_end_point(visited).row} + 1;
            for (std::uint64_t line = std::uint64_t{ts_node_start_point(visited).row} + 1; line <= last; ++line) {
                skip_lines.insert(line);
            }
        }
        return true;
    });
}

}  // namespace varkle::suppressions
