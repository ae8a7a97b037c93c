/*
 * Walks a syntax tree in pre-order with an explicit stack of frames, and tells free-standing
 * function items apart from the rest. Children are pushed in reverse so they pop in source order.
 * For a compact run, the leading children are walked first. The run's literal elements are then
 * produced one at a time by a frame without a node, which carries the next element's token.
 */
#include "rust/walk.hpp"

#include <vector>

namespace varkle::rust {

void walk(const Node& root, const Visitor& visit) {
    // A frame without a node stands for the compact elements of `parent` from token `next` on: they are visited
    // from nodes made on the spot, one element at a time.
    struct Frame {
        const Node* node;
        const Node* parent;
        Role role;
        std::uint32_t next;
    };
    std::vector<Frame> stack{Frame{&root, nullptr, Role::Item, 0}};
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        if (frame.node == nullptr) {
            const CompactRun& run = *frame.parent->children.compact_run();
            CompactRun::Element element;
            run.element_at(frame.next, element);
            // The frame for the following elements is pushed before the visit. `element` is a
            // local of this iteration, so pointers to it must not outlive the visit.
            if (element.next < run.stop_token) stack.push_back(Frame{nullptr, frame.parent, Role::Elem, element.next});
            const Visit answer = visit(element.node, frame.parent, Role::Elem);
            if (answer == Visit::Stop) return;
            // Entering an element visits only its operand, with the element as parent. The
            // operand's own children are not walked, and its answer matters only when it is Stop.
            if (answer == Visit::Enter && !element.node.children.empty() &&
                visit(element.operand, &element.node, Role::Operand) == Visit::Stop)
                return;
            continue;
        }
        const Visit answer = visit(*frame.node, frame.parent, frame.role);
        if (answer == Visit::Stop) return;
        if (answer == Visit::Skip) continue;
        const ChildList& children = frame.node->children;
        if (const CompactRun* run = children.compact_run()) {
            // The run frame is pushed before the leading children, so it pops only after they and
            // their descendants have been walked.
            if (run->count > 0) stack.push_back(Frame{nullptr, frame.node, Role::Elem, run->first_token});
            for (std::uint32_t i = run->leading_count; i-- > 0;) {
                const Node* child = run->leading[i].node;
                stack.push_back(Frame{child, frame.node, child->role, 0});
            }
            continue;
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(Frame{it->node, frame.node, it->node->role, 0});
    }
}

bool free_standing_function(const Node& node, const Node* parent) {
    if (node.kind != Kind::ItemFn) return false;
    // A function with no parent, or with any parent other than an impl, a trait or an extern
    // block, is free-standing.
    return parent == nullptr || (parent->kind != Kind::ItemImpl && parent->kind != Kind::ItemTrait &&
                                 parent->kind != Kind::ItemForeignMod);
}

}  // namespace varkle::rust
