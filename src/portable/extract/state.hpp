#pragma once
// The working state of one fact extraction: the walk's ancestor path, the stacks of the classes, functions
// and Python assignment targets that enclose the current node, and the completed records.

#include <tree_sitter/api.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "portable/extract/kinds.hpp"
#include "portable/extract/nodes.hpp"
#include "portable/facts.hpp"
#include "portable/rule_needs.hpp"
#include "treesitter/nesting.hpp"

namespace varkle::portable::extract {

using NodeId = const void*;

inline NodeId node_id(TSNode node) { return node.id; }

struct AccessorState {
    bool constructor = false;  // named "__init__" or "constructor"
    std::optional<NodeId> sole_statement_id;
    ByteRange sole_statement_range;
    bool assignment_seen = false;
    std::optional<std::string> ordinary_parameter;  // the one parameter besides self, cls and this
    bool matched = false;                           // found to be an accessor
};

struct FunctionBodyMetrics {
    RowSet body_code_rows;
    RowSet callable_code_rows;
    RowSet comment_rows;
    TokenRange tokens;  // in ExtractionState::tokens
};

struct ActiveClass {
    NodeId node_id = nullptr;
    std::uint64_t order = 0;
    std::size_t function_depth = 0;  // height of the function stack when the class was entered
    std::string symbol;
    report::Location location;
    std::set<std::string> fields;
    std::uint64_t methods = 0;
    std::uint64_t method_lines = 0;
    std::uint64_t operations = 0;
};

struct ActiveFunction {
    NodeId node_id = nullptr;
    std::uint64_t order = 0;
    bool record_fact = false;
    std::string symbol;
    report::Location location;
    std::vector<Parameter> parameters;
    std::optional<ByteRange> body_range;
    FunctionBodyMetrics metrics;
    RuleNeeds metric_needs;
    std::optional<std::size_t> direct_class;  // position in the class stack
    std::optional<AccessorState> accessor;    // exactly when there is a direct class
};

struct AssignmentTarget {
    NodeId assignment_id = nullptr;
    ByteRange range;  // of the assignment's "left" field
    std::size_t class_index = 0;
    bool receiver = false;  // in a direct method: only receiver attributes count
};

struct ExtractionState {
    // The file and the run, fixed for the walk.
    const std::string& path;
    std::string_view source;
    const GrammarKinds& kinds;
    RuleNeeds needs;

    // The nodes from the root down to the current one: the walk's own parent links (asking the runtime for a
    // node's parent walks down from the root).
    std::vector<TSNode> ancestors;
    std::vector<std::uint32_t> ancestor_roles;  // the kinds' roles of each node of `ancestors`

    std::vector<std::pair<std::uint64_t, FunctionFact>> completed_functions;
    std::vector<std::pair<std::uint64_t, ClassFact>> completed_classes;
    std::vector<ActiveClass> classes;
    std::vector<ActiveFunction> functions;
    std::vector<AssignmentTarget> assignments;
    std::vector<std::string> tokens;  // the leaves that some function's token list takes, in document order
    std::vector<report::Location> nested_too_deeply;  // Extracted::nested_too_deeply
    std::uint64_t next_class_order = 0;
    std::uint64_t next_function_order = 0;
    SourceStats stats;
    treesitter::DefinitionNesting nesting;

    policy::TreeSyntax syntax() const { return kinds.row().syntax; }
    // The current node's ancestor `up` levels above it (1: its parent); a null node above the root.
    TSNode ancestor(std::size_t up) const {
        return up < ancestors.size() ? ancestors[ancestors.size() - 1 - up] : TSNode{};
    }
    // Whether the current node's ancestor `up` levels above it (0: the node itself) has the role.
    bool is(std::size_t up, std::uint32_t role) const {
        return up < ancestor_roles.size() && (ancestor_roles[ancestor_roles.size() - 1 - up] & role) != 0;
    }
    std::string_view text(TSNode node) const { return node_text(source, node); }
};

inline bool contains(const ByteRange& range, TSNode node) {
    return ts_node_start_byte(node) >= range.start && ts_node_end_byte(node) <= range.end;
}

inline ByteRange byte_range(TSNode node) { return ByteRange{ts_node_start_byte(node), ts_node_end_byte(node)}; }

}  // namespace varkle::portable::extract
