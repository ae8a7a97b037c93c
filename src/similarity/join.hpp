#pragma once
// The exact multiset-Jaccard similarity join over token lists, compared as multisets of 4-token windows.
//
// Finds every pair of lists, each of at least four tokens and at least minimum_tokens, with
// 10000 x intersection >= similarity x union (similarity in basis points, 1 to 10000), skipping the pairs that
// overlaps(left, right) excludes. Pairs come grouped by their right end, in order of (window count, index),
// and by ascending left index within one right end; left is always the end processed first. Every candidate
// left after filtering costs one exact comparison; the comparison that exceeds maximum_pairs fails the call.

#include <cstdint>
#include <span>
#include <vector>

#include "similarity/coded_lists.hpp"
#include "similarity/fingerprints.hpp"
#include "similarity/join_state.hpp"
#include "sys/result.hpp"

namespace varkle::similarity {

// Feature ids take 32 bits wherever every id of the join fits.
Result<std::vector<SimilarPair>> exact_jaccard_pairs(const CodedLists& lists, std::uint64_t minimum_tokens,
                                                     std::uint64_t similarity, std::uint64_t maximum_pairs,
                                                     const OverlapTest& overlaps);

// The same over lists of ids.
inline Result<std::vector<SimilarPair>> exact_jaccard_pairs(std::span<const TokenIds> lists,
                                                            std::uint64_t minimum_tokens, std::uint64_t similarity,
                                                            std::uint64_t maximum_pairs, const OverlapTest& overlaps) {
    return exact_jaccard_pairs(CodedLists(lists), minimum_tokens, similarity, maximum_pairs, overlaps);
}

template <typename Id>
struct PreparedLists;

// The join over lists already prepared (`prepare_lists`) at this similarity, with ids of either width.
template <typename Id>
Result<std::vector<SimilarPair>> join_prepared(const PreparedLists<Id>& features, std::uint64_t similarity,
                                               std::uint64_t maximum_pairs, const OverlapTest& overlaps);

}  // namespace varkle::similarity
