#pragma once
// The walk of one function body for the named functions nested in it and for syntax the scan does not model.
//
// The walk is the syntax tree's default depth-first, source-order walk with three exceptions: a named function
// item is collected and not entered (its own body is walked when it is processed); a local struct, enum, impl,
// type alias, module or trait marks the body unsupported and is entered as usual; a verbatim expression (an
// empty statement included) marks the body unsupported. Methods of a local impl or trait and the functions of
// an extern block are not collected, but functions inside a method's body are.

#include <vector>

#include "rust/syntax.hpp"

namespace varkle::scan {

struct Nested {
    std::vector<const rust::Node*> functions;  // ItemFn nodes, in walk order
    bool unsupported = false;
};

Nested nested_functions(const rust::Node& body);

}  // namespace varkle::scan
