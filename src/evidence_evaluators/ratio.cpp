/*
 * Evaluates the ratio and pair kinds, whose verdict rests on two or more measurements and several
 * parameters. Each evaluator reads its exact key list through `values`. It then refuses values
 * that cannot describe a real candidate, such as a zero whole or a part larger than its whole.
 * Next it reads its parameters in a fixed order through `parameters` and computes matched. Finally
 * it hands everything to `evaluation`, which reports observed and threshold as JSON objects.
 */
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "evidence_evaluators/evaluators.hpp"
#include "evidence_evaluators/measurements.hpp"
#include "sys/ratio.hpp"

namespace varkle::evidence_evaluators {
namespace {

// Each text passed here ends in ": ", so the id follows a separator.
std::string invalid(std::string_view text, std::string_view id) { return std::string(text) + std::string(id); }

// The policy's values of the rule's parameters, in the order given.
Numbers parameters(std::string_view id, const policy::Policy& p, std::initializer_list<std::string_view> names) {
    // Numbers holds at most CAPACITY values, and push_back raises an internal error beyond that.
    // The name lists in this file have at most three entries.
    Numbers read;
    for (std::string_view name : names) read.push_back(p.parameter(id, name));
    return read;
}

// Observed: every measurement by key (the key set has been checked to be the kind's); threshold: every
// parameter by name.
Evaluation evaluation(const Measurements& m, std::initializer_list<std::string_view> names,
                      const Numbers& limits, std::string_view metric,
                      std::string_view comparison, bool matched) {
    Evaluation result;
    result.metric = metric;
    result.observed = json::Value::object();
    // Copies every measurement. `values` has already confirmed that the key set is exactly the
    // kind's, and map order puts the keys in ascending order.
    for (const auto& [key, value] : m) result.observed.set(key, json::Value(value));
    result.comparison = comparison;
    result.threshold = json::Value::object();
    std::size_t index = 0;
    // limits[i] belongs to the i-th name, because `parameters` read the values in this same list
    // order.
    for (std::string_view name : names) result.threshold.set(std::string(name), json::Value(limits[index++]));
    result.matched = matched;
    return result;
}

}  // namespace

Result<Evaluation> alternative_interfaces(std::string_view id, const Measurements& m, const policy::Policy& p) {
    // (*read)[k] is the k-th key as listed here. Indexing below depends on this order, not on the
    // map's order.
    auto read = values(id, m, {"first_tokens", "intersection", "second_tokens", "union"});
    if (!read.ok()) return fail(read.error());
    auto [first, intersection, second, all] = std::tuple((*read)[0], (*read)[1], (*read)[2], (*read)[3]);
    // A zero union would leave the similarity undefined, and an intersection larger than the union
    // is impossible.
    if (all == 0 || intersection > all) return fail(invalid("invalid interface similarity evidence: ", id));
    auto names = {std::string_view("minimum_tokens"), std::string_view("minimum_similarity_basis_points")};
    auto limits = parameters(id, p, names);
    // Both token counts must reach the same minimum_tokens (limits[0]). The similarity test uses
    // the second parameter, in basis points.
    bool matched = first >= limits[0] && second >= limits[0] &&
                   ratio::at_least(intersection, all, limits[1], ratio::BASIS_POINTS);
    return evaluation(m, names, limits, "class behavior similarity", "tokens and Jaccard >=", matched);
}

Result<Evaluation> divergent_change(std::string_view id, const Measurements& m, const policy::Policy& p) {
    auto read = values(id, m, {"changes", "responsibilities"});
    if (!read.ok()) return fail(read.error());
    auto names = {std::string_view("minimum_changes"), std::string_view("minimum_responsibilities")};
    auto limits = parameters(id, p, names);
    // Both counts must reach their own minimum. With changes 5 and responsibilities 2 against
    // minimums 4 and 3, the result is not matched because 2 < 3. No share is formed, so neither
    // value is checked for zero.
    bool matched = (*read)[0] >= limits[0] && (*read)[1] >= limits[1];
    return evaluation(m, names, limits, "owner change responsibilities", "both >=", matched);
}

Result<Evaluation> foreign_accesses(std::string_view id, const Measurements& m, const policy::Policy& p) {
    auto read = values(id, m, {"foreign_accesses", "total_accesses"});
    if (!read.ok()) return fail(read.error());
    auto [foreign, total] = std::pair((*read)[0], (*read)[1]);
    // The share foreign/total needs a non-zero total, and foreign cannot exceed total.
    if (total == 0 || foreign > total) return fail(invalid("invalid foreign access evidence: ", id));
    auto names = {std::string_view("minimum_foreign_accesses"), std::string_view("minimum_share_percent_exclusive")};
    auto limits = parameters(id, p, names);
    // The count comparison is inclusive and the share comparison is strict, as the comparison text
    // "count >= and share >" reports.
    bool matched = foreign >= limits[0] && ratio::above(foreign, total, limits[1], ratio::PERCENT);
    return evaluation(m, names, limits, "foreign member accesses", "count >= and share >", matched);
}

Result<Evaluation> forwarding_share(std::string_view id, const Measurements& m, const policy::Policy& p) {
    auto read = values(id, m, {"forwarders", "methods"});
    if (!read.ok()) return fail(read.error());
    auto [forwarders, methods] = std::pair((*read)[0], (*read)[1]);
    // methods is both the size measure compared with minimum_methods and the whole of the
    // forwarding share.
    if (methods == 0 || forwarders > methods) return fail(invalid("invalid forwarding evidence: ", id));
    auto names = {std::string_view("minimum_methods"), std::string_view("minimum_share_percent")};
    auto limits = parameters(id, p, names);
    bool matched = methods >= limits[0] && ratio::at_least(forwarders, methods, limits[1], ratio::PERCENT);
    return evaluation(m, names, limits, "forwarding methods", "methods and share >=", matched);
}

Result<Evaluation> function_crap(std::string_view id, const Measurements& m, const policy::Policy& p) {
    auto read = values(id, m, {"denominator", "numerator"});
    if (!read.ok()) return fail(read.error());
    auto [denominator, numerator] = std::pair((*read)[0], (*read)[1]);
    // Only the denominator is checked; any numerator, zero included, is accepted.
    if (denominator == 0) return fail(invalid("invalid CRAP evidence: ", id));
    auto names = {std::string_view("maximum")};
    auto limits = parameters(id, p, names);
    // The score numerator / denominator exceeds the maximum, compared without dividing.
    bool matched = ratio::above(numerator, denominator, limits[0], ratio::UNIT);
    return evaluation(m, names, limits, "CRAP score", ">", matched);
}

Result<Evaluation> primitive_slots(std::string_view id, const Measurements& m, const policy::Policy& p) {
    auto read = values(id, m, {"raw_slots", "total_slots"});
    if (!read.ok()) return fail(read.error());
    auto [raw, total] = std::pair((*read)[0], (*read)[1]);
    // raw is a part of total, so it may not exceed it, and total must be non-zero for the share.
    if (total == 0 || raw > total) return fail(invalid("invalid primitive slot evidence: ", id));
    auto names = {std::string_view("minimum_raw_slots"), std::string_view("minimum_share_percent")};
    auto limits = parameters(id, p, names);
    bool matched = raw >= limits[0] && ratio::at_least(raw, total, limits[1], ratio::PERCENT);
    return evaluation(m, names, limits, "primitive slots", "count and share >=", matched);
}

Result<Evaluation> refused_bequest(std::string_view id, const Measurements& m, const policy::Policy& p) {
    auto read = values(id, m, {"inherited_members", "unused_members"});
    if (!read.ok()) return fail(read.error());
    auto [inherited, unused] = std::pair((*read)[0], (*read)[1]);
    // Here inherited is the whole and unused the part. The count minimum applies to inherited, not
    // to unused.
    if (inherited == 0 || unused > inherited) return fail(invalid("invalid inheritance evidence: ", id));
    auto names = {std::string_view("minimum_inherited_members"), std::string_view("minimum_unused_percent")};
    auto limits = parameters(id, p, names);
    bool matched = inherited >= limits[0] && ratio::at_least(unused, inherited, limits[1], ratio::PERCENT);
    return evaluation(m, names, limits, "resolved unused inheritance", "count and unused share >=", matched);
}

Result<Evaluation> repeated_dispatch(std::string_view id, const Measurements& m, const policy::Policy& p) {
    auto read = values(id, m, {"arms_per_site", "sites"});
    if (!read.ok()) return fail(read.error());
    // arms is read first because its key sorts first, though it is compared second. Neither value
    // is a divisor, so no validity check is made.
    auto [arms, sites] = std::pair((*read)[0], (*read)[1]);
    auto names = {std::string_view("minimum_sites"), std::string_view("minimum_arms")};
    auto limits = parameters(id, p, names);
    bool matched = sites >= limits[0] && arms >= limits[1];
    return evaluation(m, names, limits, "repeated dispatch sites", "both >=", matched);
}

Result<Evaluation> temporary_fields(std::string_view id, const Measurements& m, const policy::Policy& p) {
    auto read = values(id, m, {"fields", "methods", "possible_uses", "uses"});
    if (!read.ok()) return fail(read.error());
    auto [fields, methods, possible, uses] = std::tuple((*read)[0], (*read)[1], (*read)[2], (*read)[3]);
    // Only the use share has a whole, so only possible_uses must be non-zero. fields and methods
    // are plain counts.
    if (possible == 0 || uses > possible) return fail(invalid("invalid temporary field evidence: ", id));
    auto names = {std::string_view("minimum_fields"), std::string_view("minimum_methods"),
                  std::string_view("maximum_use_percent")};
    auto limits = parameters(id, p, names);
    // This is the only at_most test: a low use share is the finding, and it needs both counts to
    // reach their minimums as well.
    bool matched =
        fields >= limits[0] && methods >= limits[1] && ratio::at_most(uses, possible, limits[2], ratio::PERCENT);
    return evaluation(m, names, limits, "field-use share", "counts >= and use share <=", matched);
}

}  // namespace varkle::evidence_evaluators
