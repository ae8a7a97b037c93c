#pragma once
// Walking syntax trees.
//
// `walk` visits `root` and its descendants depth-first in source order (pre-order), iteratively, so deep trees
// never exhaust the stack. For each node the visitor receives the node, its parent (nullptr for the root) and
// the role the node has in its parent, and answers whether to enter the node's children. Macro invocations
// contribute only their path: their tokens are not nodes (use raw_token_trees from printer.hpp for them).
// The elements of a compact literal list (see ChildList) are handed over as nodes made for the visit: keep no
// pointer to a literal element beyond it.
//
// Example: collecting the named functions directly nested in a body, without entering them:
//     walk(*body, [&](const Node& n, const Node*, Role) {
//         if (n.kind == Kind::ItemFn && &n != body) { found.push_back(&n); return Visit::Skip; }
//         return Visit::Enter;
//     });

#include <functional>

#include "rust/syntax.hpp"

namespace varkle::rust {

enum class Visit { Enter, Skip, Stop };

using Visitor = std::function<Visit(const Node& node, const Node* parent, Role role)>;

void walk(const Node& root, const Visitor& visit);

// A function item that is a callable of its own: not a method of an impl or trait, nor a function of an extern
// block. Walks over one callable's body stop at these and enter the others, whose bodies belong to the body.
bool free_standing_function(const Node& node, const Node* parent);

}  // namespace varkle::rust
