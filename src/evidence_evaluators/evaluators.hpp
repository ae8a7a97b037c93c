#pragma once
// One evaluator per rule kind. Each reads its exact key set, checks that the values can describe a real
// candidate, reads the rule's parameters from the policy and compares with exact integer arithmetic.

#include <string_view>

#include "evidence_evaluators/evaluation.hpp"
#include "policy/policy.hpp"
#include "sys/result.hpp"

namespace varkle::evidence_evaluators {

using Evaluator = Result<Evaluation> (*)(std::string_view id, const Measurements& measurements,
                                         const policy::Policy& policy);

// Ratio and pair evaluators: observed and threshold are objects of the measurement and parameter values.
Result<Evaluation> alternative_interfaces(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> divergent_change(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> foreign_accesses(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> forwarding_share(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> function_crap(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> primitive_slots(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> refused_bequest(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> repeated_dispatch(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> temporary_fields(std::string_view id, const Measurements& m, const policy::Policy& p);

// Count evaluators: observed and threshold are bare integers.
Result<Evaluation> dependency_contract(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> library_capabilities(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> navigation_chains(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> nominal_slot_contract(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> parallel_inheritance(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> port_conformance(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> shotgun_surgery(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> unused_code_findings(std::string_view id, const Measurements& m, const policy::Policy& p);
Result<Evaluation> unused_type_parameter_findings(std::string_view id, const Measurements& m,
                                                  const policy::Policy& p);

// The shared bodies of the count evaluators: matched when the value is above the parameter (maximum) or at
// least the parameter (minimum).
Result<Evaluation> count_maximum(std::string_view id, const Measurements& m, const policy::Policy& p,
                                 std::string_view observed_key, std::string_view threshold_key,
                                 std::string_view metric);
Result<Evaluation> count_minimum(std::string_view id, const Measurements& m, const policy::Policy& p,
                                 std::string_view observed_key, std::string_view threshold_key,
                                 std::string_view metric);

}  // namespace varkle::evidence_evaluators
