/*
 * Collects the distinct field names of the classes being walked, one entered node at a time. For
 * Python, start_python_assignment pushes an assignment target when an assignment sits directly in
 * the innermost class body or in one of its direct methods. update_class_field then adds, to the
 * class that target recorded, each plain name (class body) or receiver attribute (method) entered
 * inside the target's left side. For TypeScript, names come from public field definitions directly
 * in the innermost class's body and from constructor parameters that carry a property marker.
 */
#include "portable/extract/fields.hpp"

#include "portable/extract/accessors.hpp"
#include "treesitter/cursor.hpp"

namespace varkle::portable::extract {

namespace {

// True only when the innermost function's direct class is the innermost class, so a function
// nested in a method, or a method of an outer class, does not count.
bool direct_method_of_innermost_class(const ExtractionState& state) {
    return !state.functions.empty() && !state.classes.empty() &&
           state.functions.back().direct_class == state.classes.size() - 1;
}

// A name inside an attribute, subscript or member access of the target is no field of its own.
bool blocked_assignment_identifier(const AssignmentTarget& target, const ExtractionState& state) {
    // Walks up from the parent while ancestors stay inside the target's range. In a class body,
    // `a[0] = 1` finds a subscript above `a`, so `a` is no field. The first ancestor outside the
    // range ends the search with false.
    for (std::size_t up = 1;; ++up) {
        const TSNode ancestor = state.ancestor(up);
        if (ts_node_is_null(ancestor) || !contains(target.range, ancestor)) return false;
        if (state.is(up, BLOCKING)) return true;
    }
}

void update_python_field(TSNode node, ExtractionState& state) {
    if (state.assignments.empty()) return;
    const AssignmentTarget& target = state.assignments.back();
    // Only the innermost target applies, and only to nodes inside its left-hand side byte range.
    if (!contains(target.range, node)) return;
    std::string_view name;
    if (target.receiver) {
        // In a method, only an attribute that receiver_field accepts yields a name, and that name
        // is the text of its attribute child.
        if (!state.is(0, ATTRIBUTE) || !receiver_field(node, state)) return;
        const TSNode attribute = ts_node_child_by_field_id(node, state.kinds.fields().attribute);
        if (ts_node_is_null(attribute)) return;
        name = state.text(attribute);
    } else {
        if (!state.is(0, FIELD_NAME) || blocked_assignment_identifier(target, state)) return;
        name = state.text(node);
    }
    // The name is emplaced, so assigning the same name twice records it once; empty names are
    // dropped.
    if (!name.empty()) state.classes[target.class_index].fields.emplace(name);
}

bool parameter_property(TSNode node, const ExtractionState& state) {
    bool marked = false;
    treesitter::Cursor owner(node);
    TSTreeCursor* cursor = owner.get();
    if (ts_tree_cursor_goto_first_child(cursor)) {
        do {
            // Stops at the first child that carries an accessibility modifier, readonly or
            // override, so `constructor(private x)` makes x a field.
            marked = state.kinds.has(ts_tree_cursor_current_node(cursor), PROPERTY_MARKER);
        } while (!marked && ts_tree_cursor_goto_next_sibling(cursor));
    }
    return marked;
}

void update_typescript_field(TSNode node, ExtractionState& state) {
    if (state.classes.empty()) return;
    ActiveClass& active = state.classes.back();
    const Fields& fields = state.kinds.fields();
    // Counts only a definition whose class body belongs to the innermost class itself.
    if (state.is(0, PUBLIC_FIELD) && state.is(1, CLASS_BODY) &&
        node_id(state.ancestor(2)) == active.node_id) {
        const TSNode name = ts_node_child_by_field_id(node, fields.name);
        if (!ts_node_is_null(name)) active.fields.emplace(state.text(name));
    }
    if (direct_method_of_innermost_class(state) && state.functions.back().symbol == "constructor" &&
        state.is(1, FORMAL_PARAMETERS) && parameter_property(node, state)) {
        TSNode name = ts_node_child_by_field_id(node, fields.name);
        // Falls back to the pattern field when the parameter has no name field.
        if (ts_node_is_null(name)) name = ts_node_child_by_field_id(node, fields.pattern);
        if (!ts_node_is_null(name)) active.fields.emplace(state.text(name));
    }
}

}  // namespace

void start_python_assignment(TSNode node, ExtractionState& state) {
    if (state.syntax() != policy::TreeSyntax::Python || !state.is(0, FIELD_ASSIGNMENT) || state.classes.empty()) {
        return;
    }
    const ActiveClass& innermost = state.classes.back();
    bool receiver = false;
    // Equal function depth means no function has opened since the class did, so the assignment is
    // in the class body and names plain fields. In a direct method it names receiver attributes,
    // and any deeper function is skipped.
    if (state.functions.size() == innermost.function_depth) {
        receiver = false;
    } else if (direct_method_of_innermost_class(state)) {
        receiver = true;
    } else {
        return;
    }
    const TSNode left = ts_node_child_by_field_id(node, state.kinds.fields().left);
    if (ts_node_is_null(left)) return;
    // The class index is kept so that names found later in the left side go to this class.
    state.assignments.push_back(AssignmentTarget{node_id(node), byte_range(left), state.classes.size() - 1, receiver});
}

void update_class_field(TSNode node, ExtractionState& state) {
    if (!state.needs.classes) return;
    if (state.syntax() == policy::TreeSyntax::Python) {
        update_python_field(node, state);
    } else {
        update_typescript_field(node, state);
    }
}

}  // namespace varkle::portable::extract
