#pragma once
// The declaration pass: module-level structs, enums, type aliases and traits become facts, with the size
// metrics that belong to a declaration ("rust.type_fields", "rust.enum_variants", "rust.trait_functions") and
// one typed slot record per struct and per enum variant.

#include <string>
#include <vector>

#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"
#include "sys/result.hpp"

namespace varkle::scan {

// Walks the modules in key order and their items in source order. The first failing declaration ends the pass
// with its message; facts and measurements recorded before it stay.
Result<void> declarations(Facts& facts, const policy::Policy& policy, report::Report& report);

// One item of a module; items of kinds that carry no declaration facts are skipped.
Result<void> declaration(Facts& facts, const Module& module, const rust::Node& item, const policy::Policy& policy,
                         report::Report& report);
Result<void> struct_declaration(Facts& facts, const Module& module, const rust::Node& item,
                                const policy::Policy& policy, report::Report& report);
Result<void> enum_declaration(Facts& facts, const Module& module, const rust::Node& item,
                              const policy::Policy& policy, report::Report& report);
Result<void> type_alias(Facts& facts, const Module& module, const rust::Node& item);
void trait_declaration(const Module& module, const rust::Node& item, const policy::Policy& policy,
                       report::Report& report);

// The slot record of a field list: every field's type, and (name, type text) of the named ones.
Slots field_slots(std::string symbol, const std::string& path, const rust::File& file, const rust::Span& name,
                  const std::vector<const rust::Node*>& fields);
// Inserts or replaces the record; answers `message` as the error when the key was already present.
Result<void> insert_type(Facts& facts, const std::string& key, TypeFacts type, std::string message);

}  // namespace varkle::scan
