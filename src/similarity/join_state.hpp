#pragma once
// The working state of one similarity join and the steps that process one record against the earlier ones.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "similarity/candidates.hpp"
#include "similarity/features.hpp"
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
    std::uint32_t record = 0;
    std::uint32_t position = 0;  // of the feature in that record's ordered feature list
};

// Per feature id: the records that indexed it, in indexing order. Which prefixes get indexed is known before
// the join starts, so every feature's postings have their slots in one block from the outset.
class PostingIndex {
public:
    PostingIndex(const PreparedLists& features, std::uint64_t similarity);
    std::span<const Posting> of(std::uint64_t feature) const {
        return {slots_.data() + starts_[feature], filled_[feature]};
    }
    void add(std::uint64_t feature, Posting posting) { slots_[starts_[feature] + filled_[feature]++] = posting; }

private:
    std::vector<std::uint64_t> starts_;  // per feature, one extra entry: its first slot
    std::vector<std::uint32_t> filled_;  // per feature: slots used so far
    std::vector<Posting> slots_;
};

struct JoinState {
    PostingIndex postings;
    CandidateAccumulator candidates;  // left records with a possible meeting
    CandidateAccumulator seen;        // left records met and not excluded
    CandidateAccumulator rejected_by_length;
    std::uint64_t comparisons = 0;  // exact comparisons charged in this call
    std::vector<SimilarPair> matches;

    JoinState(const PreparedLists& features, std::uint64_t similarity);
};

std::string pair_budget_error(std::uint64_t charged, std::uint64_t maximum_pairs);

void begin_record(JoinState& state);
void collect_candidates(JoinState& state, std::uint64_t right, const PreparedLists& features,
                        std::uint64_t similarity, const OverlapTest& overlaps);
void record_filter_metrics(const JoinState& state);
Result<void> verify_candidates(JoinState& state, std::uint64_t right, const PreparedLists& prepared,
                               std::uint64_t similarity, std::uint64_t maximum_pairs);
void index_record(JoinState& state, std::uint64_t right, const PreparedLists& features,
                  std::uint64_t similarity);

}  // namespace varkle::similarity
