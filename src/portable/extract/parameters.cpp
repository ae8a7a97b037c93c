/*
 * Lists a function's parameters as name and type texts with white space removed. parameters first
 * looks for a single unparenthesised parameter, then walks the children of the parameter list.
 * parameter_of reads each kept child's name and type through the grammar's field ids.
 */
#include "portable/extract/parameters.hpp"

#include "portable/extract/nodes.hpp"
#include "treesitter/cursor.hpp"

namespace varkle::portable::extract {

namespace {

Parameter parameter_of(TSNode child, std::string_view source, const GrammarKinds& kinds) {
    const Fields& fields = kinds.fields();
    TSNode name = ts_node_child_by_field_id(child, fields.name);
    if (ts_node_is_null(name)) name = ts_node_child_by_field_id(child, fields.pattern);
    // Without a name or pattern field, the first name node in the child is used, or else the child
    // itself. A list_splat_pattern child has the NAME_NODE role itself, so its full text, star
    // included, becomes the name.
    if (ts_node_is_null(name)) name = first_descendant(child, NAME_NODE, kinds).value_or(child);
    const TSNode type = ts_node_child_by_field_id(child, fields.type);
    // A parameter with no type field gets an empty type.
    return Parameter{compact_text(node_text(source, name)),
                     ts_node_is_null(type) ? std::string() : compact_text(node_text(source, type))};
}

}  // namespace

std::vector<Parameter> parameters(TSNode function, std::string_view source, const GrammarKinds& kinds) {
    const Fields& fields = kinds.fields();
    // An arrow function's one parameter written without parentheses.
    const TSNode single = ts_node_child_by_field_id(function, fields.parameter);
    // Its type is left empty, and the parameter list is not read.
    if (!ts_node_is_null(single)) return {Parameter{compact_text(node_text(source, single)), ""}};

    const TSNode list = ts_node_child_by_field_id(function, fields.parameters);
    std::vector<Parameter> result;
    // A function with neither field has no parameters.
    if (ts_node_is_null(list)) return result;
    treesitter::Cursor owner(list);
    TSTreeCursor* cursor = owner.get();
    if (ts_tree_cursor_goto_first_child(cursor)) {
        do {
            const TSNode child = ts_tree_cursor_current_node(cursor);
            // Comments inside a parameter list are named nodes too, but declare nothing.
            if (!ts_node_is_named(child) || kinds.has(child, SEPARATOR | COMMENT)) continue;
            result.push_back(parameter_of(child, source, kinds));
        } while (ts_tree_cursor_goto_next_sibling(cursor));
    }
    return result;
}

}  // namespace varkle::portable::extract
