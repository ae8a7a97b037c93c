/*
 * Evaluates the count kinds, each of which compares one measurement with one policy parameter. The
 * per-kind functions fix the measurement key, the parameter name and the metric text. They go
 * through count_maximum or count_minimum into the shared `count`, which reports observed and
 * threshold as bare integers.
 */
#include <string>

#include "evidence_evaluators/evaluators.hpp"
#include "evidence_evaluators/measurements.hpp"

namespace varkle::evidence_evaluators {
namespace {

// `values` requires the measurements to hold exactly `observed_key`, so a missing or extra key
// fails before the policy is read. Example: shotgun_surgery with {"owners": 4} and maximum_owners
// 3 gives ">" and matched, because 4 > 3. With owners 3 it is not matched. navigation_chains with
// transitions 5 and minimum_transitions 5 gives ">=" and matched.
Result<Evaluation> count(std::string_view id, const Measurements& m, const policy::Policy& p,
                         std::string_view observed_key, std::string_view threshold_key, std::string_view metric,
                         bool minimum) {
    auto read = values(id, m, {observed_key});
    if (!read.ok()) return fail(read.error());
    std::uint64_t value = (*read)[0];
    // Neither value is range-checked; both are compared as unsigned 64-bit integers.
    std::uint64_t limit = p.parameter(id, threshold_key);
    Evaluation evaluation;
    // The per-kind callers below pass string literals, so the stored view stays valid after the
    // call returns.
    evaluation.metric = metric;
    evaluation.observed = json::Value(value);
    evaluation.comparison = minimum ? ">=" : ">";
    evaluation.threshold = json::Value(limit);
    evaluation.matched = minimum ? value >= limit : value > limit;
    return evaluation;
}

}  // namespace

Result<Evaluation> count_maximum(std::string_view id, const Measurements& m, const policy::Policy& p,
                                 std::string_view observed_key, std::string_view threshold_key,
                                 std::string_view metric) {
    // Strictly above: a value equal to the maximum is not matched.
    return count(id, m, p, observed_key, threshold_key, metric, false);
}

Result<Evaluation> count_minimum(std::string_view id, const Measurements& m, const policy::Policy& p,
                                 std::string_view observed_key, std::string_view threshold_key,
                                 std::string_view metric) {
    // At or above: a value equal to the minimum is matched.
    return count(id, m, p, observed_key, threshold_key, metric, true);
}

Result<Evaluation> dependency_contract(std::string_view id, const Measurements& m, const policy::Policy& p) {
    return count_maximum(id, m, p, "forbidden_accesses", "maximum_forbidden_accesses",
                         "forbidden dependency accesses");
}

Result<Evaluation> library_capabilities(std::string_view id, const Measurements& m, const policy::Policy& p) {
    // port_conformance shares the "failures" key and the "maximum_failures" name with this
    // function. The parameter is read under each rule's own id, and only the metric text differs.
    return count_maximum(id, m, p, "failures", "maximum_failures", "library capability failures");
}

Result<Evaluation> navigation_chains(std::string_view id, const Measurements& m, const policy::Policy& p) {
    return count_minimum(id, m, p, "transitions", "minimum_transitions", "navigation transitions");
}

Result<Evaluation> nominal_slot_contract(std::string_view id, const Measurements& m, const policy::Policy& p) {
    return count_maximum(id, m, p, "mismatches", "maximum_mismatches", "nominal slot mismatches");
}

Result<Evaluation> parallel_inheritance(std::string_view id, const Measurements& m, const policy::Policy& p) {
    return count_minimum(id, m, p, "parallel_pairs", "minimum_parallel_pairs", "paired inheritance additions");
}

Result<Evaluation> port_conformance(std::string_view id, const Measurements& m, const policy::Policy& p) {
    return count_maximum(id, m, p, "failures", "maximum_failures", "port conformance failures");
}

Result<Evaluation> shotgun_surgery(std::string_view id, const Measurements& m, const policy::Policy& p) {
    return count_maximum(id, m, p, "owners", "maximum_owners", "owners changed together");
}

// unused_type_parameter_findings shares the "findings" key and the "maximum_findings" name with
// this function. Only the metric text tells the two apart.
Result<Evaluation> unused_code_findings(std::string_view id, const Measurements& m, const policy::Policy& p) {
    return count_maximum(id, m, p, "findings", "maximum_findings", "unused-code findings");
}

Result<Evaluation> unused_type_parameter_findings(std::string_view id, const Measurements& m,
                                                  const policy::Policy& p) {
    return count_maximum(id, m, p, "findings", "maximum_findings", "unused type-parameter findings");
}

}  // namespace varkle::evidence_evaluators
