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

bool lengths_can_match(std::uint64_t first_tokens, std::uint64_t second_tokens, std::uint64_t similarity) {
    const auto [smaller, larger] = std::minmax(first_tokens, second_tokens);
    return ratio::at_least(smaller, larger, similarity, ratio::BASIS_POINTS);
}

void for_each_comparable_pair(const std::vector<Prefix>& prefixes, const std::vector<std::size_t>& interfaces,
                              const std::vector<std::uint64_t>& token_counts, std::uint64_t similarity,
                              const std::function<bool(std::size_t left, std::size_t right)>& visit) {
    // Classes are taken shortest first, so the classes too short for the one taken are a leading run of each
    // posting and stay too short for every later one: a posting's start moves past them once. Each posting is
    // split by interface, so a class passes over the classes of its own interface in one step: nested classes
    // of one shape, all alike, would otherwise meet each other in pairs only to be dropped.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < prefixes.size(); ++i)
        if (!prefixes[i].empty()) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(token_counts[a], a) < std::tie(token_counts[b], b);
    });

    // The classes that hold a feature in their prefix and share an interface, in the order taken; those before
    // `first` are too short for every class still to come.
    struct Posting {
        std::vector<std::size_t> classes;
        std::size_t first = 0;
    };
    std::map<std::pair<SimilarityFeature, std::size_t>, Posting> postings;
    // The last right each left was paired with: a pair sharing several prefix features is visited once.
    std::vector<std::size_t> met(prefixes.size(), std::numeric_limits<std::size_t>::max());
    for (const std::size_t right : order) {
        for (const SimilarityFeature& feature : prefixes[right]) {
            auto at = postings.lower_bound({feature, 0});
            while (at != postings.end() && at->first.first == feature) {
                if (at->first.second == interfaces[right]) {
                    ++at;
                    continue;
                }
                Posting& posting = at->second;
                while (
                    posting.first < posting.classes.size() &&
                    !lengths_can_match(token_counts[posting.classes[posting.first]], token_counts[right], similarity))
                    ++posting.first;
                if (posting.first == posting.classes.size()) {
                    at = postings.erase(at);
                    continue;
                }
                for (std::size_t i = posting.first; i < posting.classes.size(); ++i) {
                    const std::size_t left = posting.classes[i];
                    if (met[left] == right) continue;
                    met[left] = right;
                    if (!visit(std::min(left, right), std::max(left, right))) return;
                }
                ++at;
            }
            postings[{feature, interfaces[right]}].classes.push_back(right);
        }
    }
}

std::vector<std::pair<std::size_t, std::size_t>> candidate_pairs(const std::vector<Prefix>& prefixes) {
    // Every class an interface of its own and a similarity of 0: neither filter drops a pair.
    std::vector<std::size_t> interfaces(prefixes.size());
    for (std::size_t i = 0; i < interfaces.size(); ++i) interfaces[i] = i;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for_each_comparable_pair(prefixes, interfaces, std::vector<std::uint64_t>(prefixes.size(), 0), 0,
                             [&](std::size_t left, std::size_t right) {
                                 pairs.emplace_back(left, right);
                                 return true;
                             });
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

}  // namespace varkle::collectors::structural
