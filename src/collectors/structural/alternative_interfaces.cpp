// Pairs of classes whose method bodies are lexically alike while their method names differ. The token minimum
// and the similarity that steer the candidate join are the pack's reference values: a policy's own values
// change how the reported pairs are judged, never which pairs are reported.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/observe_each.hpp"
#include "collectors/structural/alternative_interfaces_join.hpp"
#include "collectors/structural/structural.hpp"
#include "parallel/ordered_map.hpp"
#include "similarity/join_state.hpp"
#include "sys/internal_error.hpp"

namespace varkle::collectors::structural {
namespace {

std::uint64_t reference_value(const policy::Rule& rule, const std::string& name) {
    auto found = rule.parameters.find(name);
    if (found == rule.parameters.end()) internal_error("built-in pack rule " + rule.id + " has no parameter " + name);
    return found->second;
}

// Per class, an id of its set of method names (equal sets, equal ids) and whether the set is empty.
struct Interfaces {
    std::vector<std::size_t> ids;
    std::vector<bool> empty;
};

Interfaces class_interfaces(const model::SourceModel& model) {
    Interfaces interfaces;
    std::map<std::vector<std::string_view>, std::size_t> known;
    for (const model::ClassFact& type : model.classes) {
        std::vector<std::string_view> names;
        for (const model::FunctionFact& method : model.methods(type)) names.push_back(method.name);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        interfaces.empty.push_back(names.empty());
        interfaces.ids.push_back(known.try_emplace(std::move(names), known.size()).first->second);
    }
    return interfaces;
}

// The tokens of a class's method bodies. No token spans white space, so tokenising each body on its own counts
// what the bodies joined by line feeds would.
// Classes are read on every core.
std::vector<TokenMap> class_token_maps(const model::SourceModel& model) {
    return parallel::ordered_map<TokenMap>(
        model.classes, [] { return 0; },
        [&model](int, const model::ClassFact& type) {
            std::vector<std::string_view> bodies;
            for (const model::FunctionFact& method : model.methods(type))
                if (method.body()) bodies.emplace_back(*method.body());
            TokenMap tokens;
            add_normalized_tokens(bodies, tokens);
            return tokens;
        });
}

json::Value interface_evidence() {
    json::Value evidence = json::Value::object();
    evidence.set("candidate_filter", "multiset_jaccard_prefix_and_length_v1");
    evidence.set("collector", common::collector_name(rule_runtime::RuleKind::AlternativeInterfaces, "").name);
    evidence.set("normalization", "lexical token multiset; identifiers normalized");
    return evidence;
}

std::optional<evidence::Observation> interface_observation(const model::SourceModel& model,
                                                           const std::vector<NumberedTokens>& tokens,
                                                           const std::vector<std::uint64_t>& counts, std::size_t left,
                                                           std::size_t right) {
    const TokenSimilarity similarity = token_similarity(tokens[left], tokens[right]);
    if (similarity.union_size == 0) return std::nullopt;
    const model::ClassFact& first = model.classes[left];
    const model::ClassFact& second = model.classes[right];
    evidence::Observation made = common::observation(first.symbol, first.location,
                                                     {{"first_tokens", counts[left]},
                                                      {"second_tokens", counts[right]},
                                                      {"intersection", similarity.intersection},
                                                      {"union", similarity.union_size}},
                                                     interface_evidence());
    made.related_symbols.push_back(second.symbol);
    made.related_locations.push_back(second.location);
    return made;
}

}  // namespace

Result<Observations> alternative_interfaces(const policy::Rule& rule, const model::SourceModel& model,
                                            const input::Input& input) {
    const std::uint64_t minimum = reference_value(rule, "minimum_tokens");
    const std::uint64_t similarity = reference_value(rule, "minimum_similarity_basis_points");
    const std::uint64_t maximum_pairs = input.policy.limits.maximum_pairs;

    const std::vector<TokenMap> maps = class_token_maps(model);
    std::vector<std::uint64_t> counts;
    counts.reserve(maps.size());
    for (const TokenMap& tokens : maps) {
        std::uint64_t total = 0;
        for (const auto& entry : tokens) total += entry.second;
        counts.push_back(total);
    }
    const Interfaces interfaces = class_interfaces(model);
    // Classes left out of the join still count in the frequencies that order every prefix.
    const FeatureFrequencies frequencies = feature_frequencies(maps);
    const std::vector<Prefix> prefixes = parallel::ordered_map<Prefix>(
        parallel::Positions{maps.size()}, [] { return 0; },
        [&](int, std::size_t i) {
            if (interfaces.empty[i] || counts[i] < minimum) return Prefix();
            return similarity_prefix(maps[i], counts[i], frequencies, similarity);
        });

    // Only the number of charged comparisons decides the budget, so the pairs may be charged in the join's
    // order and reported in ascending order afterwards. The join meets only pairs that pass the interface and
    // length tests, each of them charged.
    std::vector<std::pair<std::size_t, std::size_t>> charged;
    for_each_comparable_pair(prefixes, interfaces.ids, counts, similarity, [&](std::size_t left, std::size_t right) {
        charged.emplace_back(left, right);
        return charged.size() <= maximum_pairs;
    });
    if (charged.size() > maximum_pairs) return fail(similarity::pair_budget_error(charged.size(), maximum_pairs));
    std::sort(charged.begin(), charged.end());

    // The pairs are measured on every core; observations follow in pair order.
    const std::vector<NumberedTokens> tokens = numbered_tokens(maps);
    return common::observe_each(charged, [&](const std::pair<std::size_t, std::size_t>& pair) {
        return interface_observation(model, tokens, counts, pair.first, pair.second);
    });
}

}  // namespace varkle::collectors::structural
