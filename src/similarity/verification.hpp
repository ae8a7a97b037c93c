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

// The overlap when 10000 x intersection >= similarity x union, otherwise nothing.
std::optional<Overlap> exact_similarity(FingerprintView left, FingerprintView right, std::uint64_t similarity);

}  // namespace varkle::similarity
