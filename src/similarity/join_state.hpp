#pragma once
// The working state of one similarity join and the steps that process one record against the earlier ones.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "similarity/candidates.hpp"
#include "similarity/fingerprints.hpp"
#include "sys/result.hpp"

namespace varkle::similarity {

struct SimilarPair {
    std::uint64_t left = 0;  // the record processed first: the shorter one, or of equal sizes the lower index
    std::uint64_t right = 0;
    std::uint64_t intersection = 0;
    std::uint64_t union_size = 0;

    bool operator==(const SimilarPair&) const = default;
};

// Answers true for a pair (processed first, processed second) that must not be reported.
using OverlapTest = std::function<bool(std::uint64_t left, std::uint64_t right)>;

struct Posting {
    std::uint64_t record = 0;
    std::uint64_t position = 0;  // of the feature in that record's ordered feature list
};

struct JoinState {
    std::vector<std::vector<Posting>> postings;  // per feature id: the records that indexed it, in indexing order
    CandidateAccumulator candidates;             // left records with a possible meeting
    CandidateAccumulator seen;                   // left records met and not excluded
    CandidateAccumulator rejected_by_length;
    std::uint64_t comparisons = 0;  // exact comparisons charged in this call
    std::vector<SimilarPair> matches;

    JoinState(std::uint64_t records, std::uint64_t feature_count);
};

std::string pair_budget_error(std::uint64_t charged, std::uint64_t maximum_pairs);

void begin_record(JoinState& state);
void collect_candidates(JoinState& state, std::uint64_t right, const std::vector<std::vector<std::uint64_t>>& features,
                        std::uint64_t similarity, const OverlapTest& overlaps);
void record_filter_metrics(const JoinState& state);
Result<void> verify_candidates(JoinState& state, std::uint64_t right, std::span<const Fingerprint> prints,
                               std::uint64_t similarity, std::uint64_t maximum_pairs);
void index_record(JoinState& state, std::uint64_t right, const std::vector<std::vector<std::uint64_t>>& features,
                  std::uint64_t similarity);

}  // namespace varkle::similarity
