/*
 * Turns the similarity threshold, in basis points, into whole-number bounds on overlap, prefix
 * lengths and candidate positions.
 */
#include "similarity/threshold.hpp"

#include <algorithm>

namespace varkle::similarity {

using ratio::Wide;

// For sizes 10 and 20 at 5000, 5000 x 30 / 15000 gives 10, and indeed 10000 x 10 >= 5000 x 20
// while 9 falls short.
std::uint64_t required_overlap(std::uint64_t left_size, std::uint64_t right_size, std::uint64_t similarity) {
    const Wide numerator = Wide{similarity} * (Wide{left_size} + right_size);
    const Wide denominator = Wide{FULL_SIMILARITY} + similarity;
    return static_cast<std::uint64_t>(ratio::quotient_rounded_up(numerator, denominator));
}

std::uint64_t probing_prefix_length(std::uint64_t size, std::uint64_t similarity) {
    // For size 10 at 8000, needed = 8 and the probe covers 3 features. For size 0 this still gives
    // 1, which callers cap.
    const Wide needed = ratio::quotient_rounded_up(ratio::product(similarity, size), FULL_SIMILARITY);
    // Only a similarity above 10000 needs more than the whole list; nothing can reach it, so probe nothing.
    if (needed > size) return 0;
    return size - static_cast<std::uint64_t>(needed) + 1;
}

std::uint64_t indexed_prefix_length(std::uint64_t size, std::uint64_t similarity) {
    const std::uint64_t slack = similarity >= FULL_SIMILARITY ? 0 : FULL_SIMILARITY - similarity;
    // For size 10 at 8000, 2000 x 10 / 18000 rounds down to 1, so 2 features are indexed. At 10000
    // or above, the slack is 0 and 1 is indexed.
    const Wide kept = ratio::product(slack, size) / (Wide{FULL_SIMILARITY} + similarity);
    return static_cast<std::uint64_t>(kept) + 1;
}

std::uint64_t joined_prefix_length(std::uint64_t size, std::uint64_t similarity) {
    return std::min(size, std::max(probing_prefix_length(size, similarity), indexed_prefix_length(size, similarity)));
}

CandidateDecision candidate_decision(std::uint64_t left_size, std::uint64_t right_size, std::uint64_t left_position,
                                     std::uint64_t right_position, std::uint64_t similarity) {
    // Reads only the two sizes, so it rejects every meeting of the pair alike.
    if (!ratio::at_least(left_size, right_size, similarity, FULL_SIMILARITY))
        return CandidateDecision::RejectedByLength;
    // The meeting feature plus everything after it in the shorter tail is all the two can still share.
    const std::uint64_t maximum = 1 + std::min(left_size - left_position - 1, right_size - right_position - 1);
    if (maximum >= required_overlap(left_size, right_size, similarity)) return CandidateDecision::Possible;
    return CandidateDecision::RejectedByPosition;
}

}  // namespace varkle::similarity
