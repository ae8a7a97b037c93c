#pragma once
// The postings of one similarity join and the steps that probe one record against the records processed before it.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "similarity/candidates.hpp"
#include "similarity/features.hpp"
#include "similarity/fingerprints.hpp"
#include "similarity/verification.hpp"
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
    std::uint32_t turn = 0;  // when the record was processed: its place in the processing order
    std::uint32_t position = 0;  // of the feature in that record's ordered feature list
};

// Per feature id: the records that indexed it, in processing order. Which prefixes get indexed is known before
// the join starts, so every feature's postings have their slots in one block from the outset. Slots are counted
// in `Id`s: there are never more of them than features.
template <typename Id>
class PostingIndex {
public:
    PostingIndex(const PreparedLists<Id>& features, std::uint64_t similarity);
    std::span<const Posting> of(std::uint64_t feature) const {
        return {slots_.data() + starts_[feature], filled_[feature]};
    }
    void add(std::uint64_t feature, Posting posting) { slots_[starts_[feature] + filled_[feature]++] = posting; }

private:
    std::vector<Id> starts_;  // per feature, one extra entry: its first slot
    std::vector<std::uint32_t> filled_;  // per feature: slots used so far
    std::vector<Posting> slots_;
};

// What probing one record costs and finds, counted apart from the metrics so that records can be probed on
// any thread and their counts added in processing order.
struct ProbeCounts {
    std::uint64_t prefix_lookups = 0;
    std::uint64_t posting_entries = 0;
    std::uint64_t unique_candidates = 0;
    std::uint64_t rejected_by_length = 0;
    std::uint64_t rejected_by_position = 0;
    std::uint64_t charged = 0;  // candidates: one exact comparison each, verified or not
    std::uint64_t matched = 0;
    MergeCounts merges;

    void add_to_metrics() const;
};

struct Probe {
    std::uint64_t right = 0;
    std::vector<std::uint64_t> candidates;  // ascending
    ProbeCounts counts;
    std::vector<SimilarPair> matches;  // by ascending left
};

// The candidate sets of one worker, reused from record to record.
struct ProbeScratch {
    CandidateAccumulator candidates;  // left records with a possible meeting
    CandidateAccumulator seen;        // left records met and not excluded
    CandidateAccumulator rejected_by_length;

    explicit ProbeScratch(std::uint64_t records);
};

std::string pair_budget_error(std::uint64_t charged, std::uint64_t maximum_pairs);

// Adds the indexed prefix of the record at `order[turn]` to the postings.
template <typename Id>
void index_record(PostingIndex<Id>& postings, std::span<const std::uint64_t> order, std::uint64_t turn,
                  const PreparedLists<Id>& features, std::uint64_t similarity);

// The candidates of the record at `order[turn]` among the records processed before it, whose postings come
// first in every posting list; each is charged one exact comparison.
template <typename Id>
Probe collect_candidates(const PostingIndex<Id>& postings, std::span<const std::uint64_t> order, std::uint64_t turn,
                         const PreparedLists<Id>& features, std::uint64_t similarity, const OverlapTest& overlaps,
                         ProbeScratch& scratch);
// Compares the first `limit` candidates exactly, in ascending order, and keeps the similar pairs.
template <typename Id>
void verify_candidates(Probe& probe, const PreparedLists<Id>& features, std::uint64_t similarity, std::uint64_t limit);

}  // namespace varkle::similarity
