#pragma once
// The declaration pass: module-level structs, enums, type aliases and traits become facts, with the size
// metrics that belong to a declaration ("rust.type_fields", "rust.enum_variants", "rust.trait_functions") and
// one typed slot record per struct and per enum variant.
//
// Modules are read independently on every core; what they declare is recorded in module key order and items in
// source order, exactly as one walk would.

#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"
#include "scan/graph/modules.hpp"
#include "sys/result.hpp"

namespace varkle::scan {

// Walks the modules in key order and their items in source order. The first failing declaration ends the pass
// with its message; facts and measurements recorded before it stay.
Result<void> declarations(Facts& facts, const ModuleTrees& trees, const policy::Policy& policy,
                          report::Report& report);

}  // namespace varkle::scan
