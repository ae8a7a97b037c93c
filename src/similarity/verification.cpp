/*
 * Decides one candidate pair by merging two fingerprints' runs in ascending key order. The matched
 * multiplicities are summed, and the merge stops as soon as the windows still unread cannot lift
 * the total to the required overlap. ShingleRuns and IdRuns give the shingle form and the numbered
 * form the same interface, so one merge serves both. The two public forms differ only in where the
 * step and rejection counts go.
 */
#include "similarity/verification.hpp"

#include <algorithm>

#include "metrics/metrics.hpp"
#include "similarity/threshold.hpp"

namespace varkle::similarity {

namespace {

// The runs of either form, by position: the key that orders them and the count.
struct ShingleRuns {
    FingerprintView print;
    std::uint64_t runs() const { return print.runs.size(); }
    const Shingle& key(std::uint64_t run) const { return print.runs[run].shingle; }
    std::uint64_t count(std::uint64_t run) const { return print.runs[run].count; }
};

template <typename Id>
struct IdRuns {
    NumberedRuns<Id> numbered;
    std::uint64_t runs() const { return numbered.runs; }
    Id key(std::uint64_t run) const { return numbered.ids[run]; }
    std::uint64_t count(std::uint64_t run) const { return numbered.counts[run]; }
};

// Expects runs with ascending, distinct keys whose counts sum to the size; the remaining counts
// below rely on that.
template <typename Runs>
std::optional<Overlap> merge(const Runs& left, std::uint64_t left_size, const Runs& right, std::uint64_t right_size,
                             std::uint64_t similarity, MergeCounts& counts) {
    const std::uint64_t required = required_overlap(left_size, right_size, similarity);
    std::uint64_t intersection = 0;
    // These count the windows not yet passed on each side, which bounds how much more can still
    // match.
    std::uint64_t left_remaining = left_size;
    std::uint64_t right_remaining = right_size;
    std::uint64_t steps = 0;
    bool reachable = true;
    std::uint64_t l = 0;
    std::uint64_t r = 0;
    while (l != left.runs() && r != right.runs()) {
        ++steps;
        if (left.key(l) < right.key(r)) {
            left_remaining -= left.count(l);
            ++l;
        } else if (right.key(r) < left.key(l)) {
            right_remaining -= right.count(r);
            ++r;
        } else {
            // A shared window counts its smaller multiplicity, and both runs leave the merge.
            intersection += std::min(left.count(l), right.count(r));
            left_remaining -= left.count(l);
            right_remaining -= right.count(r);
            ++l;
            ++r;
        }
        // What is left of either side bounds what the rest of the merge can still add.
        if (intersection + std::min(left_remaining, right_remaining) < required) {
            // With required 8, intersection 3 and 6 and 4 windows left, the bound is 3 + 4 = 7, so
            // the merge stops here.
            reachable = false;
            break;
        }
    }
    counts.steps += steps;
    // A merge that runs to the end of one side can still fall short, and it is counted as rejected
    // too.
    if (!reachable || intersection < required) {
        ++counts.rejected;
        return std::nullopt;
    }
    // The union is both sizes minus the intersection: sizes 10 and 12 with intersection 8 give 14.
    return Overlap{intersection, left_size + right_size - intersection};
}

}  // namespace

std::optional<Overlap> exact_similarity(FingerprintView left, FingerprintView right, std::uint64_t similarity) {
    MergeCounts counts;
    auto overlap = merge(ShingleRuns{left}, left.size, ShingleRuns{right}, right.size, similarity, counts);
    // Steps are counted whether or not the pair matched.
    metrics::add(metrics::Counter::FeatureComparisons, counts.steps);
    metrics::add(metrics::Counter::RejectedByEarlyVerification, counts.rejected);
    return overlap;
}

template <typename Id>
std::optional<Overlap> exact_similarity(NumberedRuns<Id> left, NumberedRuns<Id> right, std::uint64_t similarity,
                                        MergeCounts& counts) {
    // Leaves the metrics untouched and adds to the caller's counts, so probes can gather their own
    // costs.
    return merge(IdRuns<Id>{left}, left.size, IdRuns<Id>{right}, right.size, similarity, counts);
}

template std::optional<Overlap> exact_similarity(NumberedRuns<std::uint32_t>, NumberedRuns<std::uint32_t>,
                                                 std::uint64_t, MergeCounts&);
template std::optional<Overlap> exact_similarity(NumberedRuns<std::uint64_t>, NumberedRuns<std::uint64_t>,
                                                 std::uint64_t, MergeCounts&);

}  // namespace varkle::similarity
