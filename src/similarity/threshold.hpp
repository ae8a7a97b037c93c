#pragma once
// Whole-number arithmetic of the similarity threshold: prefix lengths, the length and position filters and
// the required overlap. Similarity is in basis points; products are formed in unsigned 128 bits, never ratios.

#include <cstdint>

#include "sys/ratio.hpp"

namespace varkle::similarity {

inline constexpr std::uint64_t FULL_SIMILARITY = ratio::BASIS_POINTS;

// ceil(similarity x (left size + right size) / (10000 + similarity)): the least intersection I for which
// 10000 x I >= similarity x (left size + right size - I).
std::uint64_t required_overlap(std::uint64_t left_size, std::uint64_t right_size, std::uint64_t similarity);

// How many leading features of a record are probed, and how many are indexed; callers cap both by the size.
std::uint64_t probing_prefix_length(std::uint64_t size, std::uint64_t similarity);
std::uint64_t indexed_prefix_length(std::uint64_t size, std::uint64_t similarity);
// The leading features a join reads of a record: those probed or indexed, at most the size.
std::uint64_t joined_prefix_length(std::uint64_t size, std::uint64_t similarity);

enum class CandidateDecision { Possible, RejectedByLength, RejectedByPosition };

// One meeting of an earlier (left) and the current (right) record on a shared feature at the given positions
// (from 0) of their ordered feature lists.
CandidateDecision candidate_decision(std::uint64_t left_size, std::uint64_t right_size, std::uint64_t left_position,
                                     std::uint64_t right_position, std::uint64_t similarity);

}  // namespace varkle::similarity
