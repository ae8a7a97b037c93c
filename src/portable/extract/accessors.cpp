/*
 * Decides, as the tree walk enters nodes, whether a direct method is a strict accessor.
 * accessor_state records the method's sole body statement and its sole ordinary parameter when the
 * method is entered. update_accessors then judges each entered node and sets matched when that
 * statement returns a receiver field, or when the first assignment inside it assigns the parameter
 * to such a field. Constructors and states already decided are skipped.
 */
#include "portable/extract/accessors.hpp"

#include <algorithm>

namespace varkle::portable::extract {

namespace {

// Example: with parameter value, self.x = value matches, but self.x = value + 1 does not, because
// its right side is not an identifier.
bool setter_matches(TSNode assignment, const std::string& parameter, const ExtractionState& state) {
    const Fields& fields = state.kinds.fields();
    const TSNode left = ts_node_child_by_field_id(assignment, fields.left);
    const TSNode right = ts_node_child_by_field_id(assignment, fields.right);
    return !ts_node_is_null(left) && receiver_field(left, state) && !ts_node_is_null(right) &&
           state.kinds.has(right, IDENTIFIER) && compact_text(state.text(right)) == parameter;
}

void update_accessor(TSNode node, AccessorState& accessor, const ExtractionState& state) {
    // A missing sole statement means an empty body or a body of more than one statement, and such
    // a method is never an accessor.
    if (accessor.constructor || accessor.matched || !accessor.sole_statement_id) return;
    if (node_id(node) == *accessor.sole_statement_id && state.is(0, RETURN_STATEMENT)) {
        const TSNode returned = ts_node_named_child(node, 0);
        if (!ts_node_is_null(returned) && receiver_field(returned, state)) {
            accessor.matched = true;
            return;
        }
    }
    // The assignment may be any node inside the statement's byte range, so an assignment wrapped
    // in an expression statement is judged when that inner node is entered.
    if (accessor.assignment_seen || !state.is(0, ACCESSOR_ASSIGNMENT) ||
        !contains(accessor.sole_statement_range, node)) {
        return;
    }
    // Only the first assignment inside the statement is judged.
    accessor.assignment_seen = true;
    if (accessor.ordinary_parameter) accessor.matched = setter_matches(node, *accessor.ordinary_parameter, state);
}

}  // namespace

bool receiver_field(TSNode node, const ExtractionState& state) {
    if (!state.kinds.has(node, RECEIVER_FIELD)) return false;
    const TSNode object = ts_node_child_by_field_id(node, state.kinds.fields().object);
    if (ts_node_is_null(object)) return false;
    return policy::is_one_of(state.kinds.row().receivers, state.text(object));
}

AccessorState accessor_state(TSNode function, std::string_view symbol, const std::vector<Parameter>& parameters,
                             const ExtractionState& state) {
    AccessorState accessor;
    // The name alone marks a constructor, and it covers both languages' spellings.
    accessor.constructor = symbol == "__init__" || symbol == "constructor";
    const TSNode body = ts_node_child_by_field_id(function, state.kinds.fields().body);
    if (!ts_node_is_null(body) && ts_node_named_child_count(body) == 1) {
        const TSNode statement = ts_node_named_child(body, 0);
        accessor.sole_statement_id = node_id(statement);
        accessor.sole_statement_range = byte_range(statement);
    }
    std::vector<const std::string*> ordinary;
    for (const Parameter& parameter : parameters) {
        // Receiver names are not ordinary parameters. For example, (self, value) leaves one
        // ordinary parameter, while (self, a, b) leaves two, so no setter can match.
        if (parameter.name != "self" && parameter.name != "cls" && parameter.name != "this") {
            ordinary.push_back(&parameter.name);
        }
    }
    if (ordinary.size() == 1) accessor.ordinary_parameter = *ordinary.front();
    return accessor;
}

void update_accessors(TSNode node, ExtractionState& state) {
    for (ActiveFunction& function : state.functions) {
        if (function.accessor) update_accessor(node, *function.accessor, state);
    }
}

}  // namespace varkle::portable::extract
