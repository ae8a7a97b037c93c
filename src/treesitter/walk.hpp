#pragma once
// Pre-order walks over a syntax tree without recursion, so that deeply nested input cannot exhaust the
// stack. The callback returns whether to descend into the node it was given.

#include <tree_sitter/api.h>

#include <functional>

namespace varkle::treesitter {

enum class Children {
    All,    // every child, named or anonymous
    Named,  // named children only; anonymous nodes are neither visited nor entered
};

// Visits `root` and then its descendants in source order.
void walk(TSNode root, Children children, const std::function<bool(TSNode)>& visit);

}  // namespace varkle::treesitter
