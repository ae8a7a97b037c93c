#pragma once
// The candidate join of the alternative-interfaces collector: an exact multiset-Jaccard join over whole classes
// with a prefix filter (rarest features first) and a length filter, which only drops pairs that cannot reach
// the similarity threshold.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "collectors/structural/alternative_interfaces_tokens.hpp"

namespace varkle::collectors::structural {

// The occurrence-th copy (from 0) of a token: a token counted n times gives n distinct features, so multiset
// intersection and union are those of the feature sets.
struct SimilarityFeature {
    std::string_view token;  // a key of a class's token map
    std::uint64_t occurrence = 0;

    auto operator<=>(const SimilarityFeature&) const = default;
};

using Prefix = std::vector<SimilarityFeature>;

// Per token, entry k is the number of classes that hold the feature (token, k).
using FeatureFrequencies = std::map<std::string_view, std::vector<std::uint64_t>, std::less<>>;

// Counted over every class given. The token views point into the maps, which must outlive the result.
FeatureFrequencies feature_frequencies(const std::vector<TokenMap>& classes);

// How many of its rarest features a class of `token_count` tokens indexes so that any class reaching the
// similarity (basis points) with it shares one of them.
std::uint64_t prefix_length(std::uint64_t token_count, std::uint64_t similarity);

// The class's rarest features by (frequency, token, occurrence), `prefix_length` of them.
Prefix similarity_prefix(const TokenMap& tokens, std::uint64_t token_count, const FeatureFrequencies& frequencies,
                         std::uint64_t similarity);

// Whether two classes of these token counts can reach the similarity at all.
bool lengths_can_match(std::uint64_t first_tokens, std::uint64_t second_tokens, std::uint64_t similarity);

// Calls `visit(left, right)`, left < right, once for every pair of classes whose prefixes share a feature, whose
// interfaces differ (`interfaces`: per class an id of its set of method names) and whose token counts pass
// `lengths_can_match`, in an order of its own; stops when `visit` answers false. No other pair is met on the way.
void for_each_comparable_pair(const std::vector<Prefix>& prefixes, const std::vector<std::size_t>& interfaces,
                              const std::vector<std::uint64_t>& token_counts, std::uint64_t similarity,
                              const std::function<bool(std::size_t left, std::size_t right)>& visit);

// Every pair of classes whose prefixes share a feature, ascending by left and then right.
std::vector<std::pair<std::size_t, std::size_t>> candidate_pairs(const std::vector<Prefix>& prefixes);

}  // namespace varkle::collectors::structural
