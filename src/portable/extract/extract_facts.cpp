/*
 * Walks a parse tree once with a cursor, entering each node in document order and leaving it after
 * its descendants, and builds function and class facts from stacks kept in ExtractionState.
 * Entering a node may open a class or function, feed accessor, assignment and field tracking, and
 * add the node's rows and tokens to the open functions. Leaving a node closes what it opened and
 * credits a finished method to its direct class. Finished records carry their start order and are
 * sorted back into it at the end. Nesting past the definition limit aborts with a refusal and no
 * facts.
 */
#include "portable/extract/extract_facts.hpp"

#include <algorithm>

#include "portable/extract/accessors.hpp"
#include "portable/extract/fields.hpp"
#include "portable/extract/parameters.hpp"
#include "portable/extract/state.hpp"
#include "sys/internal_error.hpp"
#include "treesitter/cursor.hpp"

namespace varkle::portable::extract {

namespace {

bool is_function(const ExtractionState& state) {
    // A class method counts as a function only when its parent is a class body.
    return state.is(0, FUNCTION) || (state.is(0, CLASS_METHOD) && state.is(1, CLASS_BODY));
}

// The class node that owns the current node directly, or a null node.
TSNode direct_class_owner(const ExtractionState& state) {
    // In TypeScript a method's parent is the class body and its grandparent the class. In Python a
    // method sits in the class's block, possibly wrapped in a decorated definition, which moves
    // the class one level further up.
    if (state.syntax() == policy::TreeSyntax::TypeScript) return state.is(1, CLASS_BODY) ? state.ancestor(2) : TSNode{};
    if (state.is(1, BLOCK)) return state.ancestor(2);
    if (state.is(1, DECORATED_DEFINITION) && state.is(2, BLOCK)) {
        return state.ancestor(3);
    }
    return TSNode{};
}

std::optional<std::size_t> direct_class_index(const ExtractionState& state) {
    if (state.classes.empty()) return std::nullopt;
    const TSNode owner = direct_class_owner(state);
    // Only the innermost open class can be a direct owner. For example, a function nested inside a
    // method has the method, not the class, two levels up, so it is not a direct method.
    if (ts_node_is_null(owner) || node_id(owner) != state.classes.back().node_id) return std::nullopt;
    return state.classes.size() - 1;
}

void start_class(TSNode node, ExtractionState& state) {
    if (!state.needs.classes || !state.is(0, CLASS)) return;
    // A class node without a body field gets no fact.
    if (ts_node_is_null(ts_node_child_by_field_id(node, state.kinds.fields().body))) return;
    ActiveClass active;
    active.node_id = node_id(node);
    active.order = state.next_class_order++;
    active.function_depth = state.functions.size();
    active.symbol = node_name(node, state.source, state.kinds);
    active.location = location(state.path, node);
    state.classes.push_back(std::move(active));
}

// Whether a function starting now lies inside as many others as bodies may while they are compared: each of them
// takes in all of its tokens, so the duplicate join's work grows with the depth. Every function is on the stack
// while tokens are needed, so the stack is the enclosing functions.
bool compared_too_deeply(const ExtractionState& state) {
    // With the limit at N, a function entered while N or more functions are open is too deep. This
    // applies only when tokens are needed.
    return state.needs.tokens && state.functions.size() >= treesitter::kMaxComparedFunctionNesting;
}

void start_function(TSNode node, bool function, ExtractionState& state) {
    const RuleNeeds& needs = state.needs;
    if (!(needs.functions || needs.classes) || !function) return;
    ActiveFunction active;
    active.node_id = node_id(node);
    active.order = state.next_function_order++;
    active.direct_class = direct_class_index(state);
    // A function nested too deeply has no fact: its tokens stay in the lists of those around it. It still
    // counts for its class. The outermost of a nest names it.
    const bool too_deep = compared_too_deeply(state);
    // Only the function at exactly depth N reports an error; those nested further below it belong
    // to the same nest and add none.
    if (too_deep && state.functions.size() == treesitter::kMaxComparedFunctionNesting)
        state.nested_too_deeply.push_back(location(state.path, node));
    active.record_fact = needs.functions && !too_deep;
    const bool direct = active.direct_class.has_value();
    // Direct methods always collect parameters and lines, because accessor judging and the class's
    // method lines need them even when function facts are off.
    const bool collect_parameters = (active.record_fact && needs.parameters) || direct;
    if (collect_parameters) active.parameters = parameters(node, state.source, state.kinds);
    const TSNode body = ts_node_child_by_field_id(node, state.kinds.fields().body);
    if (!ts_node_is_null(body)) active.body_range = byte_range(body);
    active.metric_needs.functions = active.record_fact;
    active.metric_needs.parameters = collect_parameters;
    active.metric_needs.lines = (active.record_fact && needs.lines) || direct;
    active.metric_needs.comments = active.record_fact && needs.comments;
    active.metric_needs.tokens = active.record_fact && needs.tokens;
    active.metric_needs.classes = needs.classes;
    active.symbol = node_name(node, state.source, state.kinds);
    active.location = location(state.path, node);
    // Only direct methods get an accessor state; finish_function reads it for every function that
    // has a direct class.
    if (direct) active.accessor = accessor_state(node, active.symbol, active.parameters, state);
    state.functions.push_back(std::move(active));
}

void record_typescript_signature(TSNode node, ExtractionState& state) {
    if (!state.needs.classes || state.syntax() != policy::TreeSyntax::TypeScript || !state.is(0, SIGNATURE)) return;
    const std::optional<std::size_t> owner = direct_class_index(state);
    if (!owner) return;
    ActiveClass& active = state.classes[*owner];
    ++active.methods;
    if (node_name(node, state.source, state.kinds) != "constructor") ++active.operations;
}

void record_comment(TSNode node, ExtractionState& state) {
    for (ActiveFunction& function : state.functions) {
        // Every open function, outer ones included, takes the comment's rows.
        if (function.metric_needs.comments) extend_node_rows(node, function.metrics.comment_rows);
    }
}

// Leaves come in document order, so the leaves inside one body are a run of the file's list.
void extend_tokens(TokenRange& range, std::uint64_t token) {
    // An empty range starts at this token.
    if (range.size() == 0) range = TokenRange{token, token};
    // Example: a range [5,8) accepts token 8 and becomes [5,9); token 10 would leave a gap and
    // stops the run.
    if (range.end != token) internal_error("a body's tokens are one run of its file's tokens");
    range.end = token + 1;
}

// A leaf, or a node whose rows all count (SPANNED_TEXT); its rows are code unless it is a delimiter, and a leaf
// is a token too.
void record_code(TSNode node, bool leaf, ExtractionState& state) {
    const bool substantive = !state.is(0, DELIMITER);
    const std::uint32_t start = ts_node_start_byte(node);
    const std::uint32_t end = ts_node_end_byte(node);
    const NodeRows rows = node_rows(node);
    // A leaf shared by nested functions is pushed once, and its one index extends each function's
    // range, so an outer body's range also covers its inner functions' tokens.
    std::optional<std::uint64_t> token;  // the leaf's place in the file's token list, once a function takes it
    for (ActiveFunction& function : state.functions) {
        if (!function.body_range) continue;
        FunctionBodyMetrics& metrics = function.metrics;
        // Callable code rows are every code row the open function spans, its signature included.
        // They are gathered before the body check so they can later be subtracted from its comment
        // rows.
        if (function.metric_needs.comments && substantive) metrics.callable_code_rows.add(rows.first, rows.last);
        // Nodes outside the body, such as the signature and parameters, add no body lines or
        // tokens.
        if (start < function.body_range->start || end > function.body_range->end) continue;
        if (function.metric_needs.lines && substantive) metrics.body_code_rows.add(rows.first, rows.last);
        if (leaf && function.metric_needs.tokens) {
            if (!token) {
                token = state.tokens.size();
                state.tokens.push_back(state.kinds.token(ts_node_symbol(node)));
            }
            extend_tokens(metrics.tokens, *token);
        }
    }
}

void update_metrics(TSNode node, ExtractionState& state) {
    if (state.functions.empty()) return;
    if (state.is(0, COMMENT)) {
        record_comment(node, state);
        return;
    }
    // Its rows first: the leaves inside come after it and add none of them again.
    const bool leaf = ts_node_child_count(node) == 0;
    if (leaf || state.is(0, SPANNED_TEXT)) record_code(node, leaf, state);
}

void enter_node(TSNode node, ExtractionState& state) {
    const bool function = is_function(state);
    // Every entered node counts, whether or not any rule needs facts.
    ++state.stats.syntax_nodes;
    if (function) ++state.stats.functions;
    start_class(node, state);
    start_function(node, function, state);
    record_typescript_signature(node, state);
    update_accessors(node, state);
    start_python_assignment(node, state);
    update_class_field(node, state);
    update_metrics(node, state);
}

void finish_function(ExtractionState& state) {
    ActiveFunction function = std::move(state.functions.back());
    state.functions.pop_back();
    // The line count comes from the body code rows, which a direct method always collects for its
    // class even when it records no fact.
    const std::uint64_t lines = function.metrics.body_code_rows.size();
    if (function.direct_class) {
        ActiveClass& owner = state.classes[*function.direct_class];
        ++owner.methods;
        owner.method_lines += lines;
        const bool constructor_or_accessor = function.accessor->constructor || function.accessor->matched;
        if (!constructor_or_accessor) ++owner.operations;
    }
    // A function whose fact is off, or that has no body, still counted for its class above but
    // yields no fact.
    if (!function.record_fact || !function.body_range) return;
    FunctionFact fact;
    fact.symbol = std::move(function.symbol);
    fact.location = std::move(function.location);
    fact.parameters = std::move(function.parameters);
    fact.lines = lines;
    // Comment rows that are also code rows are left out, so a comment trailing a line of code does
    // not count.
    fact.comments = function.metrics.comment_rows.count_without(function.metrics.callable_code_rows);
    fact.tokens = function.metrics.tokens;
    fact.body_range = *function.body_range;
    state.completed_functions.emplace_back(function.order, std::move(fact));
}

void finish_class(ExtractionState& state) {
    ActiveClass active = std::move(state.classes.back());
    state.classes.pop_back();
    state.completed_classes.emplace_back(
        active.order, ClassFact{std::move(active.symbol), std::move(active.location), active.fields.size(),
                                active.methods, active.method_lines, active.operations});
}

void exit_node(TSNode node, ExtractionState& state) {
    const NodeId id = node_id(node);
    // Each stack pops only when its top entry was opened by this node, so leaving a node never
    // closes something a different node opened.
    if (!state.assignments.empty() && state.assignments.back().assignment_id == id) state.assignments.pop_back();
    if (!state.functions.empty() && state.functions.back().node_id == id) finish_function(state);
    if (!state.classes.empty() && state.classes.back().node_id == id) finish_class(state);
}

template <typename Record>
std::vector<Record> in_start_order(std::vector<std::pair<std::uint64_t, Record>>& completed) {
    // The orders are unique counters, so the sort fully restores start order. For example, an
    // inner function finishes before its outer one but has the larger order, so the outer one
    // comes first.
    std::sort(completed.begin(), completed.end(),
              [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<Record> records;
    records.reserve(completed.size());
    for (auto& [order, record] : completed) records.push_back(std::move(record));
    return records;
}

Extracted refusal_at(TSNode node, std::string_view reason) {
    Extracted refused;
    refused.refusal = Refusal{node, reason};
    return refused;
}

}  // namespace

Extracted extract_facts(const treesitter::Tree& tree, const std::string& path, std::string_view source,
                        const policy::Registry& registry, const RuleNeeds& needs) {
    const TSNode root = tree.root();
    const GrammarKinds& kinds =
        grammar_kinds(ts_node_language(root), *policy::language_row(registry.language).tree_kinds);
    // The function and class order counters both start at zero.
    ExtractionState state{path, source, kinds, needs, {}, {}, {}, {}, {}, {}, {}, {}, {}, 0, 0, {}, {}};

    // Every node is entered once and left once, in document order, a node after all its descendants.
    treesitter::Cursor owner(root);
    TSTreeCursor* cursor = owner.get();
    for (;;) {
        const TSNode node = ts_tree_cursor_current_node(cursor);
        state.ancestors.push_back(node);
        state.ancestor_roles.push_back(kinds.roles(ts_node_symbol(node)));
        // The depth check runs before enter_node, so no state is opened for a refused node.
        if (state.nesting.too_deep(state.ancestors.size(), state.is(0, CLASS | FUNCTION | CLASS_METHOD)))
            return refusal_at(node, treesitter::kDefinitionsNestedTooDeeply);
        enter_node(node, state);
        if (ts_tree_cursor_goto_first_child(cursor)) continue;
        exit_node(node, state);
        state.ancestors.pop_back();
        state.ancestor_roles.pop_back();
        bool moved = false;
        // With no next sibling the cursor climbs, leaving each ancestor in turn. The walk ends
        // once the root itself has been left and the ancestor stack is empty.
        while (!state.ancestors.empty() && !(moved = ts_tree_cursor_goto_next_sibling(cursor))) {
            ts_tree_cursor_goto_parent(cursor);
            exit_node(state.ancestors.back(), state);
            state.ancestors.pop_back();
            state.ancestor_roles.pop_back();
        }
        if (!moved) break;
    }

    Extracted result;
    result.facts.functions = in_start_order(state.completed_functions);
    result.facts.classes = in_start_order(state.completed_classes);
    result.facts.tokens = std::move(state.tokens);
    result.nested_too_deeply = std::move(state.nested_too_deeply);
    result.stats = state.stats;
    for (const FunctionFact& function : result.facts.functions) {
        // Only recorded facts add tokens, and a token inside nested functions counts once for each
        // enclosing function that records it.
        result.stats.normalized_tokens += function.tokens.size();
    }
    return result;
}

}  // namespace varkle::portable::extract
