#pragma once
// Every window occurrence of a list as a global feature id, ordered so that the rarest features come first.

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "similarity/fingerprints.hpp"

namespace varkle::similarity {

// The (occurrence + 1)-th window of a list that equals the shingle.
struct OccurrenceFeature {
    Shingle shingle{};
    std::uint64_t occurrence = 0;

    auto operator<=>(const OccurrenceFeature&) const = default;
};

// The features of the qualifying lists, numbered in ascending feature order. The features of one shingle
// are (s, 0), (s, 1), ... without a gap, so each distinct shingle is kept once with the id of (s, 0).
struct FeatureIds {
    std::vector<Shingle> shingles;           // distinct shingles of the qualifying lists, ascending
    std::vector<std::uint64_t> first_ids;    // id of (shingles[i], 0); one extra entry: the feature count
    std::vector<std::uint64_t> frequencies;  // the frequency table, indexed by feature id
    // Per list, per run of its fingerprint: the id of (run shingle, 0); empty for a list that does not qualify.
    std::vector<std::vector<std::uint64_t>> run_ids;

    std::uint64_t feature_count() const { return frequencies.size(); }
    std::optional<std::uint64_t> id(const OccurrenceFeature& feature) const;
    OccurrenceFeature feature(std::uint64_t id) const;  // id below feature_count()
};

// The fingerprints must be those of the same lists, in the same order.
FeatureIds feature_ids(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                       std::uint64_t minimum_tokens);

struct OrderedFeatures {
    // Per list in list order: its leading feature ids ascending by (frequency, id), as many as were kept; empty
    // unless the list qualifies.
    std::vector<std::vector<std::uint64_t>> records;
    std::vector<std::uint64_t> sizes;  // per list: how many features it has, kept or not
    std::uint64_t feature_count = 0;
};

// Every feature of each record.
OrderedFeatures ordered_features(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                                 std::uint64_t minimum_tokens);

// Only the leading features that a join at the similarity probes or indexes (`joined_prefix_length`).
OrderedFeatures joined_features(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                                std::uint64_t minimum_tokens, std::uint64_t similarity);

}  // namespace varkle::similarity
