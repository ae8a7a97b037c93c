#include "rust/walk.hpp"

#include <vector>

namespace varkle::rust {

void walk(const Node& root, const Visitor& visit) {
    struct Frame {
        const Node* node;
        const Node* parent;
        Role role;
    };
    std::vector<Frame> stack{Frame{&root, nullptr, Role::Item}};
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        const Visit answer = visit(*frame.node, frame.parent, frame.role);
        if (answer == Visit::Stop) return;
        if (answer == Visit::Skip) continue;
        const auto& children = frame.node->children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(Frame{it->node, frame.node, it->node->role});
    }
}

bool free_standing_function(const Node& node, const Node* parent) {
    if (node.kind != Kind::ItemFn) return false;
    return parent == nullptr || (parent->kind != Kind::ItemImpl && parent->kind != Kind::ItemTrait &&
                                 parent->kind != Kind::ItemForeignMod);
}

}  // namespace varkle::rust
