#include "similarity/verification.hpp"

#include <algorithm>

#include "metrics/metrics.hpp"
#include "similarity/threshold.hpp"

namespace varkle::similarity {

std::optional<Overlap> exact_similarity(FingerprintView left, FingerprintView right, std::uint64_t similarity) {
    const std::uint64_t required = required_overlap(left.size, right.size, similarity);
    std::uint64_t intersection = 0;
    std::uint64_t left_remaining = left.size;
    std::uint64_t right_remaining = right.size;
    std::uint64_t steps = 0;
    bool reachable = true;
    auto l = left.runs.begin();
    auto r = right.runs.begin();
    while (l != left.runs.end() && r != right.runs.end()) {
        ++steps;
        if (l->shingle < r->shingle) {
            left_remaining -= l->count;
            ++l;
        } else if (r->shingle < l->shingle) {
            right_remaining -= r->count;
            ++r;
        } else {
            intersection += std::min(l->count, r->count);
            left_remaining -= l->count;
            right_remaining -= r->count;
            ++l;
            ++r;
        }
        // What is left of either side bounds what the rest of the merge can still add.
        if (intersection + std::min(left_remaining, right_remaining) < required) {
            reachable = false;
            break;
        }
    }
    metrics::add(metrics::Counter::FeatureComparisons, steps);
    if (!reachable || intersection < required) {
        metrics::add(metrics::Counter::RejectedByEarlyVerification, 1);
        return std::nullopt;
    }
    return Overlap{intersection, left.size + right.size - intersection};
}

}  // namespace varkle::similarity
