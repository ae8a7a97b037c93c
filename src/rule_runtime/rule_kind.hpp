#pragma once
// The rules served by both a built-in evaluator and a built-in collector, keyed by the part of a rule id
// after its language, with the collector family of each.

#include <string_view>

#include "sys/result.hpp"

namespace varkle::rule_runtime {

enum class RuleKind {
    AlternativeInterfaces,
    DependencyContract,
    DivergentChange,
    ForeignAccesses,
    ForwardingShare,
    FunctionCrap,
    LibraryCapabilities,
    NavigationChains,
    NominalSlotContract,
    ParallelInheritance,
    PortConformance,
    PrimitiveSlots,
    RefusedBequest,
    RepeatedDispatch,
    ShotgunSurgery,
    TemporaryFields,
    UnusedCode,
    UnusedTypeParameters,
};

enum class ContractCollector { Capability, Inheritance };
enum class StructuralCollector { ClassShape, FunctionRisk, Repetition };

struct CollectorDomain {
    enum class Family { Contracts, History, Source, Structural };
    Family family;
    // Meaningful only for the Contracts and Structural families.
    ContractCollector contract = ContractCollector::Capability;
    StructuralCollector structural = StructuralCollector::ClassShape;

    bool operator==(const CollectorDomain& other) const {
        if (family != other.family) return false;
        if (family == Family::Contracts) return contract == other.contract;
        if (family == Family::Structural) return structural == other.structural;
        return true;
    }
};

struct RuntimeDefinition {
    std::string_view suffix;
    RuleKind kind;
    CollectorDomain collector;
};

// The kind of a rule id, found by the part after its first "."; otherwise
// "no built-in rule runtime for " followed by the id.
Result<RuleKind> rule_kind_from_id(std::string_view id);

CollectorDomain collector_domain(RuleKind kind);
bool needs_history(RuleKind kind);
std::string_view suffix(RuleKind kind);

}  // namespace varkle::rule_runtime
