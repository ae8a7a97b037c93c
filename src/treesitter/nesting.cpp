/*
 * Walks the tree from root in pre-order with a cursor. It returns the first named node that the
 * callback calls a definition and that lies inside more than kMaxDefinitionNesting others.
 */
#include "treesitter/nesting.hpp"

#include <cstdint>
#include <vector>

#include "treesitter/cursor.hpp"

namespace varkle::treesitter {

std::optional<TSNode> too_deeply_nested_definition(TSNode root, const std::function<bool(TSNode)>& definition) {
    if (ts_node_is_null(root)) return std::nullopt;
    Cursor owner(root);
    TSTreeCursor* cursor = owner.get();
    std::uint32_t depth = 0;                 // below root; the cursor never climbs above it
    std::vector<std::uint32_t> open_depths;  // of the definitions that enclose the current node, outermost first
    for (;;) {
        const TSNode node = ts_tree_cursor_current_node(cursor);
        while (!open_depths.empty() && open_depths.back() >= depth) open_depths.pop_back();
        if (ts_node_is_named(node) && definition(node)) {
            open_depths.push_back(depth);
            if (open_depths.size() > kMaxDefinitionNesting) return node;
        }
        if (ts_tree_cursor_goto_first_child(cursor)) {
            ++depth;
            continue;
        }
        for (;;) {
            if (depth == 0) return std::nullopt;
            if (ts_tree_cursor_goto_next_sibling(cursor)) break;
            ts_tree_cursor_goto_parent(cursor);
            --depth;
        }
    }
}

}  // namespace varkle::treesitter
