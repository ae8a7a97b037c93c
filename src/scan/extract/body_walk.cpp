#include "scan/extract/body_walk.hpp"

#include <set>

#include "rust/walk.hpp"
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

// What the walk gathers; the visitor holds only a pointer to it, which keeps it from being allocated.
struct BodyWalk {
    const rust::File& file;
    const rust::Node& body;
    bool with_field_uses;
    BodyNodes found;
    std::set<std::string> fields;

    rust::Visit visit(const rust::Node& node, const rust::Node* parent) {
        if (&node == &body) return rust::Visit::Enter;
        if (rust::free_standing_function(node, parent)) {
            found.functions.push_back(&node);
            return rust::Visit::Skip;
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
        return rust::Visit::Enter;
    }
};

}  // namespace

BodyNodes body_nodes(const rust::File& file, const rust::Node& body, bool with_field_uses) {
    BodyWalk walk{file, body, with_field_uses, {}, {}};
    rust::walk(body, [state = &walk](const rust::Node& node, const rust::Node* parent, rust::Role) {
        return state->visit(node, parent);
    });
    walk.found.field_uses.assign(walk.fields.begin(), walk.fields.end());
    return std::move(walk.found);
}

}  // namespace varkle::scan
