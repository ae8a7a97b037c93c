/*
 * A fixed table gives, for each built-in collector kind and language scope, its published
 * collector name, the names of its count fields, and how many count fields there are.
 * collector_name scans the rows in order and returns the first whose kind matches and whose scope
 * serves the language. LibraryCapabilities has two rows with disjoint scopes. For "rust" it gets
 * "rust_extension_trait_workaround_v1"; for "python" the Rust row is skipped and it gets
 * "authored_library_extension_workaround_v1".
 */
#include "collectors/common/collector_names.hpp"

#include <string>

#include "sys/internal_error.hpp"

namespace varkle::collectors::common {
namespace {

using rule_runtime::RuleKind;

// The size must equal the number of rows written. In every row, the last number equals the count
// of field names listed in its braces.
constexpr std::array<CollectorName, 17> NAMES = {{
    {RuleKind::AlternativeInterfaces,
     Languages::Every,
     "authored_class_behavior_similarity_v1",
     {"first_tokens", "second_tokens", "intersection", "union"},
     4},
    {RuleKind::DependencyContract, Languages::Rust, "rust_private_field_name_access_v1", {"forbidden_accesses"}, 1},
    {RuleKind::DivergentChange,
     Languages::Every,
     "git_cochange_responsibilities_v1",
     {"changes", "responsibilities"},
     2},
    {RuleKind::ForwardingShare, Languages::Every, "authored_single_delegate_method_v1", {"methods", "forwarders"}, 2},
    {RuleKind::FunctionCrap,
     Languages::Every,
     "authored_zero_coverage_crap_upper_bound_v1",
     {"numerator", "denominator"},
     2},
    {RuleKind::LibraryCapabilities, Languages::Rust, "rust_extension_trait_workaround_v1", {"failures"}, 1},
    {RuleKind::LibraryCapabilities, Languages::Portable, "authored_library_extension_workaround_v1", {"failures"}, 1},
    {RuleKind::NominalSlotContract, Languages::Every, "authored_semantic_slot_name_v1", {"mismatches"}, 1},
    {RuleKind::ParallelInheritance, Languages::Every, "authored_parallel_hierarchy_roles_v1", {"parallel_pairs"}, 1},
    {RuleKind::PortConformance, Languages::Every, "authored_port_shape_v1", {"failures"}, 1},
    {RuleKind::PrimitiveSlots, Languages::Every, "authored_primitive_annotations_v1", {"raw_slots", "total_slots"}, 2},
    {RuleKind::RefusedBequest,
     Languages::Every,
     "authored_inherited_member_rejection_v1",
     {"inherited_members", "unused_members"},
     2},
    {RuleKind::RepeatedDispatch, Languages::Every, "authored_repeated_case_labels_v1", {"sites", "arms_per_site"}, 2},
    {RuleKind::ShotgunSurgery, Languages::Every, "git_commit_owner_fanout_v1", {"owners"}, 1},
    {RuleKind::TemporaryFields,
     Languages::Every,
     "authored_nullable_field_use_v1",
     {"fields", "methods", "uses", "possible_uses"},
     4},
    {RuleKind::UnusedCode, Languages::Every, "authored_private_declaration_references_v1", {"findings"}, 1},
    {RuleKind::UnusedTypeParameters, Languages::Every, "authored_generic_parameter_use_v1", {"findings"}, 1},
}};

// Matches the exact lowercase "rust". Portable covers every other string, including an empty or
// unknown language.
bool serves(Languages languages, std::string_view language) {
    switch (languages) {
        case Languages::Every: return true;
        case Languages::Rust: return language == "rust";
        case Languages::Portable: return language != "rust";
    }
    // Reached only for a value outside the enumerators.
    return false;
}

}  // namespace

std::span<const CollectorName> collector_names() { return NAMES; }

// A kind with no serving row is a defect and raises an internal error naming the kind's suffix and
// the language.
const CollectorName& collector_name(rule_runtime::RuleKind kind, std::string_view language) {
    for (const CollectorName& row : NAMES)
        if (row.kind == kind && serves(row.languages, language)) return row;
    internal_error("no built-in collector name for " + std::string(rule_runtime::suffix(kind)) + " in " +
                   std::string(language));
}

}  // namespace varkle::collectors::common
