#pragma once
// The callable pass: every module-level free function, trait function, impl function and every named function
// nested in their bodies becomes a `Function` fact with its parameter slot. Records "rust.function_arguments"
// (signature inputs, receiver included) for every callable and "rust.function_lines" (body code lines) for
// every callable with a body, and attaches impl functions to the local type that owns them.
//
// Errors are recorded in the report and never stop the pass: an impl owner that does not resolve, a body
// whose braces do not fit the file text, local declarations or verbatim syntax inside a body.

#include <optional>
#include <string>

#include "input/input.hpp"
#include "report/report.hpp"
#include "scan/body_lines.hpp"
#include "scan/facts.hpp"

namespace varkle::scan {

// Walks the modules in key order and their items in source order.
void functions(Facts& facts, const input::Input& input, report::Report& report);

// The callables of one module-level item.
void free_function(Facts& facts, const Module& module, const rust::Node& item, const input::Input& input,
                   report::Report& report);
void trait_functions(Facts& facts, const Module& module, const rust::Node& item, const input::Input& input,
                     report::Report& report);
void impl_functions(Facts& facts, const Module& module, const rust::Node& item, const input::Input& input,
                    report::Report& report);

// One callable (`item` is its ItemFn node), then the functions nested in its body, depth first.
void function(Facts& facts, const Module& module, const std::string& symbol, const rust::Node& item,
              const std::optional<std::string>& owner, const input::Input& input, report::Report& report);

// The code and comment lines of a body, (0, 0) without one; nothing after recording a counting error.
std::optional<BodyCounts> function_counts(const Module& module, const rust::Node* body, const input::Input& input,
                                          report::Report& report);

}  // namespace varkle::scan
