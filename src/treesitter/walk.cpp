/*
 * Walks a syntax tree in pre-order with a single cursor, descending only when the callback returns
 * true and climbing back through parents until it is back at the root.
 */
#include "treesitter/walk.hpp"

#include "treesitter/cursor.hpp"

namespace varkle::treesitter {

void walk(TSNode root, Children children, const std::function<bool(TSNode)>& visit) {
    if (ts_node_is_null(root)) return;
    Cursor owner(root);
    TSTreeCursor* cursor = owner.get();
    std::size_t depth = 0;  // below root; the cursor never climbs above it
    for (;;) {
        TSNode node = ts_tree_cursor_current_node(cursor);
        bool enter = false;
        if (depth == 0 || children == Children::All || ts_node_is_named(node)) enter = visit(node);
        if (enter && ts_tree_cursor_goto_first_child(cursor)) {
            ++depth;
            continue;
        }
        for (;;) {
            // Back at the root: the root's own siblings are not part of the walk, so the walk ends
            // here.
            if (depth == 0) return;
            if (ts_tree_cursor_goto_next_sibling(cursor)) break;
            ts_tree_cursor_goto_parent(cursor);
            --depth;
        }
    }
}

}  // namespace varkle::treesitter
