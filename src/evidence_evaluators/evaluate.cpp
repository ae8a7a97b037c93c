/*
 * Routes an observation's measurements to the evaluator of its rule's kind. `evaluate` turns the
 * id into a RuleKind, scans the fixed EVALUATORS table for that kind and calls the paired function
 * with the same id, measurements and policy. A kind that has no table entry fails with a message
 * naming the id.
 */
#include "evidence_evaluators/evaluate.hpp"

#include <array>
#include <cstddef>
#include <utility>

#include "evidence_evaluators/evaluators.hpp"
#include "rule_runtime/rule_kind.hpp"

namespace varkle::evidence_evaluators {
namespace {

using rule_runtime::RuleKind;

// Exactly one evaluator per kind, in the kinds' declared order.
constexpr std::array<std::pair<RuleKind, Evaluator>, 18> EVALUATORS = {{
    {RuleKind::AlternativeInterfaces, alternative_interfaces},
    {RuleKind::DependencyContract, dependency_contract},
    {RuleKind::DivergentChange, divergent_change},
    {RuleKind::ForeignAccesses, foreign_accesses},
    {RuleKind::ForwardingShare, forwarding_share},
    {RuleKind::FunctionCrap, function_crap},
    {RuleKind::LibraryCapabilities, library_capabilities},
    {RuleKind::NavigationChains, navigation_chains},
    {RuleKind::NominalSlotContract, nominal_slot_contract},
    {RuleKind::ParallelInheritance, parallel_inheritance},
    {RuleKind::PortConformance, port_conformance},
    {RuleKind::PrimitiveSlots, primitive_slots},
    {RuleKind::RefusedBequest, refused_bequest},
    {RuleKind::RepeatedDispatch, repeated_dispatch},
    {RuleKind::ShotgunSurgery, shotgun_surgery},
    {RuleKind::TemporaryFields, temporary_fields},
    {RuleKind::UnusedCode, unused_code_findings},
    {RuleKind::UnusedTypeParameters, unused_type_parameter_findings},
}};

}  // namespace

Result<Evaluation> evaluate(std::string_view id, const Measurements& measurements, const policy::Policy& policy) {
    // An id whose kind cannot be found fails with rule_kind_from_id's own message, unchanged.
    auto kind = rule_runtime::rule_kind_from_id(id);
    if (!kind.ok()) return fail(kind.error());
    // This is a linear scan of the 18 entries, and the first entry with an equal kind is called.
    for (const auto& [entry_kind, evaluator] : EVALUATORS)
        if (entry_kind == *kind) return evaluator(id, measurements, policy);
    // Reached only for a kind that has no pair in EVALUATORS.
    return fail("no built-in rule runtime for " + std::string(id));
}

}  // namespace varkle::evidence_evaluators
