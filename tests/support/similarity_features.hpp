#pragma once
// The join's feature numbering and record order spelled out per list, so that tests can compare them with a
// numbering made by hand.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "similarity/coded_lists.hpp"
#include "similarity/features.hpp"

namespace varkle::similarity {

struct FeatureIds {
    std::vector<Shingle> shingles;           // distinct shingles of the qualifying lists, ascending
    std::vector<std::uint64_t> first_ids;    // id of (shingles[i], 0); one extra entry: the feature count
    std::vector<std::uint64_t> frequencies;  // the frequency table, indexed by feature id
    // Per list, per run of its fingerprint: the id of (run shingle, 0); empty for a list that does not qualify.
    std::vector<std::vector<std::uint64_t>> run_ids;

    std::uint64_t feature_count() const { return frequencies.size(); }

    std::optional<std::uint64_t> id(const OccurrenceFeature& feature) const {
        auto found = std::lower_bound(shingles.begin(), shingles.end(), feature.shingle);
        if (found == shingles.end() || *found != feature.shingle) return std::nullopt;
        auto index = static_cast<std::size_t>(found - shingles.begin());
        if (feature.occurrence >= first_ids[index + 1] - first_ids[index]) return std::nullopt;
        return first_ids[index] + feature.occurrence;
    }

    // `feature_id` below feature_count()
    OccurrenceFeature feature(std::uint64_t feature_id) const {
        auto after = std::upper_bound(first_ids.begin(), first_ids.end(), feature_id);
        auto index = static_cast<std::size_t>(after - first_ids.begin()) - 1;
        return {shingles[index], feature_id - first_ids[index]};
    }
};

inline FeatureIds feature_ids(std::span<const TokenIds> lists, std::uint64_t minimum_tokens) {
    return with_prepared_lists(CodedLists(lists), {minimum_tokens, std::nullopt, true}, [&lists](auto&& prepared) {
        FeatureIds ids;
        ids.shingles = std::move(prepared.shingles);
        ids.first_ids = std::move(prepared.first_ids);
        ids.frequencies = std::move(prepared.frequencies);
        for (std::size_t list = 0; list < lists.size(); ++list) {
            const auto first = prepared.run_ids.get() + prepared.lists[list].first_run;
            ids.run_ids.emplace_back(first, first + prepared.lists[list].run_count);
        }
        return ids;
    });
}

struct OrderedFeatures {
    // Per list in list order: its leading feature ids ascending by (frequency, id), as many as were kept; empty
    // unless the list qualifies.
    std::vector<std::vector<std::uint64_t>> records;
    std::vector<std::uint64_t> sizes;  // per list: how many features it has, kept or not
    std::uint64_t feature_count = 0;
};

// Every feature of each record, or with a similarity only the leading ones that a join at it probes or indexes
// (`joined_prefix_length`).
inline OrderedFeatures ordered_features(std::span<const TokenIds> lists, std::uint64_t minimum_tokens,
                                        std::optional<std::uint64_t> similarity = std::nullopt) {
    return with_prepared_lists(CodedLists(lists), {minimum_tokens, similarity, false}, [&lists](const auto& prepared) {
        OrderedFeatures result;
        for (std::size_t list = 0; list < lists.size(); ++list) {
            const auto record = prepared.record(list);
            result.records.emplace_back(record.begin(), record.end());
            result.sizes.push_back(prepared.size(list));
        }
        result.feature_count = prepared.feature_count();
        return result;
    });
}

}  // namespace varkle::similarity
