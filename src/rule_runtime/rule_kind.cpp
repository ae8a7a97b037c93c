/*
 * Maps rule ids to built-in rule kinds, and each kind to the collector that feeds it, through one
 * constant table. The table is indexed by a RuleKind's value, so its rows must stay in the enum's
 * order. A lookup by id scans the table for the part after the first dot.
 */
#include "rule_runtime/rule_kind.hpp"

#include <array>
#include <string>

namespace varkle::rule_runtime {
namespace {

using F = CollectorDomain::Family;
// These builders fill the sub-collector fields that don't apply with fixed defaults;
// CollectorDomain's operator== ignores those fields for such families.
constexpr CollectorDomain contracts(ContractCollector c) { return {F::Contracts, c, StructuralCollector::ClassShape}; }
constexpr CollectorDomain structural(StructuralCollector s) { return {F::Structural, ContractCollector::Capability, s}; }
constexpr CollectorDomain plain(F family) { return {family, ContractCollector::Capability, StructuralCollector::ClassShape}; }

// Row i must hold the RuleKind of value i, because collector_domain() and suffix() index by the
// enum. The 18 rows follow the enum's 18 members in order, so a new kind needs a row at the same
// position.
constexpr std::array<RuntimeDefinition, 18> CATALOG = {{
    {"alternative_interfaces", RuleKind::AlternativeInterfaces, structural(StructuralCollector::ClassShape)},
    {"dependency_contract", RuleKind::DependencyContract, plain(F::Source)},
    {"divergent_change", RuleKind::DivergentChange, plain(F::History)},
    {"foreign_accesses", RuleKind::ForeignAccesses, plain(F::Source)},
    {"forwarding_share", RuleKind::ForwardingShare, structural(StructuralCollector::ClassShape)},
    {"function_crap", RuleKind::FunctionCrap, structural(StructuralCollector::FunctionRisk)},
    {"library_capabilities", RuleKind::LibraryCapabilities, contracts(ContractCollector::Capability)},
    {"navigation_chains", RuleKind::NavigationChains, plain(F::Source)},
    {"nominal_slot_contract", RuleKind::NominalSlotContract, contracts(ContractCollector::Capability)},
    {"parallel_inheritance", RuleKind::ParallelInheritance, contracts(ContractCollector::Inheritance)},
    {"port_conformance", RuleKind::PortConformance, contracts(ContractCollector::Inheritance)},
    {"primitive_slots", RuleKind::PrimitiveSlots, plain(F::Source)},
    {"refused_bequest", RuleKind::RefusedBequest, contracts(ContractCollector::Inheritance)},
    {"repeated_dispatch", RuleKind::RepeatedDispatch, structural(StructuralCollector::Repetition)},
    {"shotgun_surgery", RuleKind::ShotgunSurgery, plain(F::History)},
    {"temporary_fields", RuleKind::TemporaryFields, structural(StructuralCollector::ClassShape)},
    {"unused_code", RuleKind::UnusedCode, structural(StructuralCollector::FunctionRisk)},
    {"unused_type_parameters", RuleKind::UnusedTypeParameters, structural(StructuralCollector::FunctionRisk)},
}};

}  // namespace

Result<RuleKind> rule_kind_from_id(std::string_view id) {
    // Only the first dot splits: "rust.unused_code" is matched as "unused_code", "a.b.c" as "b.c",
    // and an id with no dot is matched whole.
    auto point = id.find('.');
    std::string_view rest = point == std::string_view::npos ? id : id.substr(point + 1);
    // A linear scan over the 18 rows; a match returns that row's kind.
    for (const auto& row : CATALOG)
        if (row.suffix == rest) return row.kind;
    return fail("no built-in rule runtime for " + std::string(id));
}

// The cast of the kind picks its row, which relies on CATALOG's order matching the enum.
CollectorDomain collector_domain(RuleKind kind) { return CATALOG[static_cast<std::size_t>(kind)].collector; }

// In the catalog only divergent_change and shotgun_surgery have the History family.
bool needs_history(RuleKind kind) { return collector_domain(kind).family == F::History; }

std::string_view suffix(RuleKind kind) { return CATALOG[static_cast<std::size_t>(kind)].suffix; }

}  // namespace varkle::rule_runtime
