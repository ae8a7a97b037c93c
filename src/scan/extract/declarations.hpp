#pragma once
// The declaration pass: module-level structs, enums, type aliases, traits and unions become facts, with the size
// metrics that belong to a declaration ("rust.type_fields", "rust.enum_variants", "rust.trait_functions") and
// one typed slot record per struct and per enum variant.
//
// Each file's modules are read on the worker that parsed the file; what they declare is recorded in module key
// order and items in source order, exactly as one walk would.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "policy/policy.hpp"
#include "report/report.hpp"
#include "rust/syntax.hpp"
#include "scan/extract/module_extracts.hpp"
#include "scan/facts.hpp"
#include "sys/result.hpp"

namespace varkle::scan {

// One size measurement of a declaration; `symbol` is the part after the module key.
struct DeclarationSize {
    std::string_view rule;
    std::string symbol;
    report::Location location;
    std::uint64_t value = 0;
    std::string_view unit;
};

// A type or alias to insert under the module key followed by `key`; recording fails with the ambiguity message
// (its lead, the whole key, its tail) when the key is taken. With neither set, a trait or union, whose key is
// only noted.
struct Declared {
    std::string key;
    std::optional<TypeFacts> type;  // set for a struct or an enum
    std::optional<Alias> alias;     // set for a type alias; its module is filled in when recorded
    std::string_view ambiguity_lead;
    std::string_view ambiguity_tail;
};

// A step that ends the pass.
struct DeclarationFailure {
    std::string message;
};

// One recording step, in walk order. Slot symbols, like keys, follow the module key.
using DeclarationStep = std::variant<DeclarationSize, Slots, Declared, DeclarationFailure>;

// The steps of one module's items, taken while the file's tree is held. They do not depend on the module's key,
// so a file that two modules declare gives both the same steps.
std::vector<DeclarationStep> module_declarations(const rust::File& file, const std::string& path,
                                                const std::vector<const rust::Node*>& items);

// Records the modules' steps in module key order. The first failing declaration ends the pass with its
// message; facts and measurements recorded before it stay.
Result<void> declarations(Facts& facts, const ModuleExtracts& modules, const policy::Policy& policy,
                          report::Report& report);

}  // namespace varkle::scan
