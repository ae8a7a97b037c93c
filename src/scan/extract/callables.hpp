#pragma once
// The callable pass: every module-level free function, trait function, impl function and every named function
// nested in their bodies becomes a `Function` fact with its parameter slot. Records "rust.function_arguments"
// (signature inputs, receiver included) for every callable and "rust.function_lines" (body code lines) for
// every callable with a body, and attaches impl functions to the local type that owns them.
//
// Errors are recorded in the report and never stop the pass: an impl owner that does not resolve, a body
// whose braces do not fit the file text, local declarations or verbatim syntax inside a body.
//
// Modules are extracted independently on every core; what they found is recorded in module key order, items
// in source order and nested functions depth first, exactly as one walk would.

#include "input/input.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"
#include "scan/graph/modules.hpp"

namespace varkle::scan {

void functions(Facts& facts, const ModuleTrees& trees, const input::Input& input, report::Report& report);

}  // namespace varkle::scan
