/*
 * Walks a function body once: it collects named free-standing functions without entering them, and
 * flags local item kinds and verbatim expressions as unsupported.
 */
#include "scan/extract/nested.hpp"

#include "rust/walk.hpp"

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

}  // namespace

Nested nested_functions(const rust::Node& body) {
    Nested nested;
    rust::walk(body, [&](const rust::Node& node, const rust::Node* parent, rust::Role) {
        // The body itself is entered without checks, so every later node has a parent, and the
        // dereference below relies on that.
        if (&node == &body) return rust::Visit::Enter;
        if (rust::free_standing_function(node, parent)) {
            nested.functions.push_back(&node);
            return rust::Visit::Skip;
        }
        // Items whose parent is an extern block are exempt from the unsupported flag.
        if ((unsupported_item(node.kind) && parent->kind != rust::Kind::ItemForeignMod) ||
            node.kind == rust::Kind::ExprVerbatim)
            nested.unsupported = true;
        return rust::Visit::Enter;
    });
    return nested;
}

}  // namespace varkle::scan
