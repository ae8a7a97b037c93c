#include "scan/extract/body_walk.hpp"

#include <set>

#include "scan/extract/shapes.hpp"

namespace varkle::scan {
namespace {

bool unsupported_item(rust::Kind kind) {
    switch (kind) {
        case rust::Kind::ItemStruct:
        case rust::Kind::ItemEnum:
        case rust::Kind::ItemImpl:
        case rust::Kind::ItemType:
        case rust::Kind::ItemMod:
        case rust::Kind::ItemTrait:
            return true;
        default:
            return false;
    }
}

// Whether the walk does anything at a node of the kind besides entering it; nearly every node is of no such kind.
bool noted_kind(rust::Kind kind) {
    return kind == rust::Kind::ItemFn || kind == rust::Kind::ExprVerbatim || kind == rust::Kind::ExprField ||
           kind == rust::Kind::ExprMatch || unsupported_item(kind);
}

// The children of a node that a walk enters. The elements of a compact literal list are literals and negated
// literals, which hold nothing the walk notes, so only the list's leading children are entered.
struct ChildRange {
    const rust::Child* next;
    const rust::Child* end;
    const rust::Node* parent;
};

ChildRange entered_children(const rust::Node& node) {
    if (const rust::CompactRun* run = node.children.compact_run())
        return {run->leading, run->leading + run->leading_count, &node};
    const rust::Child* first = node.children.begin();
    return {first, first + node.children.size(), &node};
}

// What the walk gathers.
struct BodyWalk {
    const rust::File& file;
    bool with_field_uses;
    bool nested_functions;
    BodyNodes found;
    std::set<std::string> fields;

    // Whether to enter the node's children.
    bool visit(const rust::Node& node, const rust::Node* parent) {
        if (!noted_kind(node.kind)) return true;
        if (rust::free_standing_function(node, parent)) {
            if (nested_functions) {
                found.functions.push_back(&node);
                return false;
            }
            // The walk is in source order, so a function inside an earlier one lies within the last listed.
            if (found.too_deep.empty() || node.first >= found.too_deep.back()->last) found.too_deep.push_back(&node);
            return true;
        }
        if ((unsupported_item(node.kind) && parent->kind != rust::Kind::ItemForeignMod) ||
            node.kind == rust::Kind::ExprVerbatim)
            found.unsupported = true;
        if (with_field_uses && node.kind == rust::Kind::ExprField) {
            if (std::optional<std::string> name = self_field(file, node)) fields.insert(std::move(*name));
        }
        if (node.kind == rust::Kind::ExprMatch) {
            if (std::optional<MatchPaths> match = match_paths(file, node)) found.matches.push_back(std::move(*match));
        }
        return true;
    }
};

}  // namespace

BodyNodes body_nodes(const rust::File& file, const rust::Node& body, bool with_field_uses, bool nested_functions) {
    BodyWalk walk{file, with_field_uses, nested_functions, {}, {}};
    // Depth first in source order, with a stack of the children still to visit at each level, so that deep
    // trees never exhaust the call stack.
    std::vector<ChildRange> stack;
    stack.reserve(32);
    stack.push_back(entered_children(body));
    while (!stack.empty()) {
        ChildRange& level = stack.back();
        if (level.next == level.end) {
            stack.pop_back();
            continue;
        }
        const rust::Node& node = *(level.next++)->node;
        if (!walk.visit(node, level.parent)) continue;
        const ChildRange inner = entered_children(node);
        if (inner.next != inner.end) stack.push_back(inner);
    }
    walk.found.field_uses.assign(walk.fields.begin(), walk.fields.end());
    return std::move(walk.found);
}

}  // namespace varkle::scan
