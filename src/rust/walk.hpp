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

#include <cstddef>
#include <functional>

#include "rust/syntax.hpp"

namespace varkle::rust {

enum class Visit { Enter, Skip, Stop };

using Visitor = std::function<Visit(const Node& node, const Node* parent, Role role)>;

void walk(const Node& root, const Visitor& visit);

// A function item that is a callable of its own: not a method of an impl or trait, nor a function of an extern
// block. Walks over one callable's body stop at these and enter the others, whose bodies belong to the body.
bool free_standing_function(const Node& node, const Node* parent);

// A free-standing function inside this many others (the functions of a module, trait or impl and the
// free-standing ones nested in them) is no function of its own: its text belongs to the function that encloses
// it, as a closure's does. Each function keeps its body's token list and line count, both taking in everything
// nested in it, and a nested function's symbol spells its ancestry, so their cost is the file's size times the
// depth; real code nests a handful of functions deep.
inline constexpr std::size_t kMaxFunctionNesting = 32;

}  // namespace varkle::rust
