#pragma once
// The evaluator of a collector rule's kind, chosen by the rule id's suffix. Pure: reads the policy's
// parameters and the measurements, records nothing.
//
//     auto evaluation = evidence_evaluators::evaluate("python.function_crap",
//                                                     {{"denominator", 1}, {"numerator", 6}}, input.policy);
//     // metric "CRAP score", comparison ">", matched when 6 > maximum x 1

#include <string_view>

#include "evidence_evaluators/evaluation.hpp"
#include "policy/policy.hpp"
#include "sys/result.hpp"

namespace varkle::evidence_evaluators {

// Fails with "no built-in rule runtime for " + id for an unknown suffix, otherwise with the kind's
// evaluator's message. `id` must be a rule of the policy.
Result<Evaluation> evaluate(std::string_view id, const Measurements& measurements, const policy::Policy& policy);

}  // namespace varkle::evidence_evaluators
