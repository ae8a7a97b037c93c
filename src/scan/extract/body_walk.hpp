#pragma once
// The one walk of a function body for what the callable pass reads of its nodes: the named functions nested in
// it, syntax the scan does not model, the fields of direct `self` projections and the matches with variant paths.
//
// The walk is the syntax tree's default depth-first, source-order walk with three exceptions: a named function
// item is collected and not entered (its own body is walked when it is processed); a local struct, enum, impl,
// type alias, module or trait marks the body unsupported and is entered as usual; a verbatim expression (an
// empty statement included) marks the body unsupported. Methods of a local impl or trait and the functions of
// an extern block are not collected, but functions inside a method's body are, and what those methods hold
// counts for the body. Macro arguments are not nodes, so they hold no field use and no match.
//
// In the body of a function nested as deeply as functions may be (rust::kMaxFunctionNesting), named functions
// are entered like closures: the outermost of them are listed, and what they hold counts for the body.

#include <string>
#include <vector>

#include "rust/syntax.hpp"
#include "scan/extract/dispatch.hpp"

namespace varkle::scan {

struct BodyNodes {
    std::vector<const rust::Node*> functions;  // ItemFn nodes, in walk order
    // Without nested functions: the outermost ItemFn nodes that would have been, in walk order.
    std::vector<const rust::Node*> too_deep;
    bool unsupported = false;
    // The distinct field names of the direct `self` projections, ascending; only when asked for.
    std::vector<std::string> field_uses;
    std::vector<MatchPaths> matches;  // in walk order
};

// `nested_functions`: whether the body may hold functions of its own.
BodyNodes body_nodes(const rust::File& file, const rust::Node& body, bool with_field_uses, bool nested_functions);

}  // namespace varkle::scan
