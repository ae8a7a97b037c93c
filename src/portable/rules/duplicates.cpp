/*
 * Finds pairs of function bodies with similar token lists and records one measurement per pair.
 * The tokens of the whole scan are numbered together, and each function's tokens are then viewed
 * in place as a span of those numbers. The exact Jaccard join compares the spans under a minimum
 * token count, a minimum similarity in basis points and the policy's pair budget, and skips pairs
 * whose bodies overlap. Each surviving pair is put in a fixed order before it is reported. If the
 * join returns an error, the rule records that error and reports no pair.
 */
#include "portable/rules/duplicates.hpp"

#include <span>
#include <tuple>
#include <vector>

#include "json/value.hpp"
#include "similarity/join.hpp"

namespace varkle::portable::rules {

bool overlapping_functions(const FunctionFact& first, const FunctionFact& second) {
    // The ranges are half-open. Bodies [10,20) and [20,30) only touch and do not overlap; [10,21)
    // and [20,30) do overlap, as does a nested body [12,18) inside [10,20).
    return first.location.path == second.location.path && first.body_range.start < second.body_range.end &&
           second.body_range.start < first.body_range.end;
}

std::pair<const FunctionFact*, const FunctionFact*> ordered_functions(const FunctionFact& first,
                                                                      const FunctionFact& second) {
    const auto key = [](const FunctionFact& function) {
        // std::tie builds a tuple of references, so keys are compared by symbol, then path, then
        // line, and no string is copied.
        return std::tie(function.symbol, function.location.path, function.location.line);
    };
    // Using <= means equal keys keep the given order, so the result is always a definite first and
    // second.
    if (key(first) <= key(second)) return {&first, &second};
    return {&second, &first};
}

void report_duplicate_pair(const FunctionFact& left, const FunctionFact& right, std::uint64_t intersection,
                           std::uint64_t union_size, const DuplicateRule& rule, report::Report& report) {
    const auto [first, second] = ordered_functions(left, right);
    json::Value observed = json::Value::object();
    observed.set("intersection", intersection);
    observed.set("union", union_size);
    json::Value threshold = json::Value::object();
    threshold.set("minimum_similarity_basis_points", rule.similarity);
    threshold.set("minimum_tokens", rule.minimum);
    json::Value counts = json::Value::array();
    // The token counts follow the ordered pair, first then second, which matches the finding's own
    // location and then its related location.
    counts.push(static_cast<std::uint64_t>(first->tokens.size()));
    counts.push(static_cast<std::uint64_t>(second->tokens.size()));

    report::FindingRelations relations;
    relations.evidence = json::Value::object();
    relations.evidence.set("normalization", "tree_sitter_tokens_v1_not_semantic_equivalence");
    relations.evidence.set("other_location", report::to_json(second->location));
    relations.evidence.set("token_counts", std::move(counts));
    // The finding is placed at the first function. The second function appears only as the related
    // symbol, the related location and the other_location evidence.
    relations.symbols.push_back(second->symbol);
    relations.locations.push_back(second->location);
    report.finding_with_relations(rule.policy, rule.id, first->symbol, first->location,
                                  "normalized 4-token multiset Jaccard", std::move(observed), ">=",
                                  std::move(threshold), true, std::move(relations));
}

void duplicates(const Facts& facts, const policy::Policy& policy, std::string_view language, report::Report& report) {
    const std::string id = std::string(language) + ".duplicate_functions";
    if (!policy.enabled(id)) return;
    // Both thresholds are read from the policy under this rule's id. The member order of
    // DuplicateRule decides which parameter goes into minimum and which into similarity.
    const DuplicateRule rule{id, policy, policy.parameter(id, "minimum_tokens"),
                             policy.parameter(id, "minimum_similarity_basis_points")};

    // The tokens of all files numbered once; each function's list is read in place, a run of them.
    similarity::TokenNumbering numbering;
    // One numbering covers the tokens of all files, so runs from different functions are coded
    // with the same ids.
    similarity::TokenIds ids = numbering.ids(facts.tokens);
    numbering.rank(std::span<similarity::TokenIds>(&ids, 1));
    std::vector<std::span<const std::uint32_t>> runs;
    runs.reserve(facts.functions.size());
    // Runs are pushed in function order, so list index i is facts.functions[i]. Both the join's
    // pair indices and the overlap callback rely on this.
    for (const FunctionFact& function : facts.functions)
        runs.push_back(std::span<const std::uint32_t>(ids).subspan(function.tokens.first, function.tokens.size()));
    const similarity::CodedLists lists(std::move(runs), {});

    auto pairs = similarity::exact_jaccard_pairs(
        lists, rule.minimum, rule.similarity, policy.limits.maximum_pairs,
        [&facts](std::uint64_t left, std::uint64_t right) {
            // The join passes list indices, and these equal function indices because of the push
            // order above.
            return overlapping_functions(facts.functions[left], facts.functions[right]);
        });
    if (!pairs) {
        report.rule_error(rule.id, pairs.error());
        return;
    }
    // Pairs are reported in the order the join returns them.
    for (const similarity::SimilarPair& pair : *pairs) {
        report_duplicate_pair(facts.functions[pair.left], facts.functions[pair.right], pair.intersection,
                              pair.union_size, rule, report);
    }
}

}  // namespace varkle::portable::rules
