#pragma once
// The exact test of one candidate pair: a merge of two fingerprints that stops once the threshold is out of reach.

#include <cstdint>
#include <optional>

#include "similarity/fingerprints.hpp"

namespace varkle::similarity {

struct Overlap {
    std::uint64_t intersection = 0;  // sum over distinct windows of the smaller multiplicity
    std::uint64_t union_size = 0;    // both sizes minus the intersection

    bool operator==(const Overlap&) const = default;
};

// A fingerprint whose runs are numbered: per run, the id of its shingle (ids ascend with the shingles) and its
// count, held elsewhere. Ids are 32 bits wide wherever every id of the join fits.
template <typename Id>
struct NumberedRuns {
    const Id* ids = nullptr;
    const std::uint32_t* counts = nullptr;
    std::uint64_t runs = 0;
    std::uint64_t size = 0;  // number of windows
};

// What merges cost: runs stepped over, and merges given up before their end or short of the threshold.
struct MergeCounts {
    std::uint64_t steps = 0;
    std::uint64_t rejected = 0;
};

// The overlap when 10000 x intersection >= similarity x union, otherwise nothing. The first form adds its costs
// to the metrics, the second to `counts`.
std::optional<Overlap> exact_similarity(FingerprintView left, FingerprintView right, std::uint64_t similarity);
template <typename Id>
std::optional<Overlap> exact_similarity(NumberedRuns<Id> left, NumberedRuns<Id> right, std::uint64_t similarity,
                                        MergeCounts& counts);

}  // namespace varkle::similarity
