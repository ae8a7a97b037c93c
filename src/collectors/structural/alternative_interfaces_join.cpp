#include "collectors/structural/alternative_interfaces_join.hpp"

#include <algorithm>
#include <limits>
#include <tuple>

#include "sys/ratio.hpp"

namespace varkle::collectors::structural {

FeatureFrequencies feature_frequencies(const std::vector<TokenMap>& classes) {
    FeatureFrequencies frequencies;
    for (const TokenMap& tokens : classes) {
        for (const auto& [token, count] : tokens) {
            std::vector<std::uint64_t>& holders = frequencies[token];
            if (holders.size() < count) holders.resize(count, 0);
            for (std::uint64_t k = 0; k < count; ++k) ++holders[k];
        }
    }
    return frequencies;
}

std::uint64_t prefix_length(std::uint64_t token_count, std::uint64_t similarity) {
    const ratio::Wide required =
        ratio::quotient_rounded_up(ratio::product(similarity, token_count), ratio::BASIS_POINTS);
    if (required > token_count) return 0;  // a threshold above 100 % reaches nothing
    return std::min<std::uint64_t>(token_count - static_cast<std::uint64_t>(required) + 1, token_count);
}

Prefix similarity_prefix(const TokenMap& tokens, std::uint64_t token_count, const FeatureFrequencies& frequencies,
                         std::uint64_t similarity) {
    struct Ranked {
        std::uint64_t frequency;
        SimilarityFeature feature;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(token_count);
    for (const auto& [token, count] : tokens) {
        const std::vector<std::uint64_t>& holders = frequencies.find(token)->second;
        for (std::uint64_t k = 0; k < count; ++k) ranked.push_back({holders[k], {token, k}});
    }
    const auto keep = static_cast<std::ptrdiff_t>(prefix_length(ranked.size(), similarity));
    std::partial_sort(ranked.begin(), ranked.begin() + keep, ranked.end(), [](const Ranked& a, const Ranked& b) {
        return std::tie(a.frequency, a.feature) < std::tie(b.frequency, b.feature);
    });
    Prefix prefix;
    prefix.reserve(static_cast<std::size_t>(keep));
    for (auto at = ranked.begin(); at != ranked.begin() + keep; ++at) prefix.push_back(at->feature);
    return prefix;
}

void for_each_candidate_pair(const std::vector<Prefix>& prefixes,
                             const std::function<bool(std::size_t left, std::size_t right)>& visit) {
    std::map<SimilarityFeature, std::vector<std::size_t>> postings;
    // The last right each left was paired with: a pair sharing several prefix features is visited once.
    std::vector<std::size_t> met(prefixes.size(), std::numeric_limits<std::size_t>::max());
    for (std::size_t right = 0; right < prefixes.size(); ++right) {
        for (const SimilarityFeature& feature : prefixes[right]) {
            std::vector<std::size_t>& holders = postings[feature];
            for (std::size_t left : holders) {
                if (met[left] == right) continue;
                met[left] = right;
                if (!visit(left, right)) return;
            }
            holders.push_back(right);
        }
    }
}

std::vector<std::pair<std::size_t, std::size_t>> candidate_pairs(const std::vector<Prefix>& prefixes) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for_each_candidate_pair(prefixes, [&](std::size_t left, std::size_t right) {
        pairs.emplace_back(left, right);
        return true;
    });
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

bool lengths_can_match(std::uint64_t first_tokens, std::uint64_t second_tokens, std::uint64_t similarity) {
    const auto [smaller, larger] = std::minmax(first_tokens, second_tokens);
    return ratio::at_least(smaller, larger, similarity, ratio::BASIS_POINTS);
}

}  // namespace varkle::collectors::structural
