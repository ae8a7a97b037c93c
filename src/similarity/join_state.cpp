/*
 * Builds the posting index of one similarity join and runs the steps that handle each record
 * against those processed before it. index_record files a record's indexed prefix under its
 * features, collect_candidates walks the postings of its probing prefix and keeps the earlier
 * records that pass the length and position filters, and verify_candidates compares the kept ones
 * exactly. The index lays out all its slots up front from the same prefix lengths that
 * index_record later fills, so each record is to be indexed at most once. Probes carry their own
 * counts, which add_to_metrics posts afterwards.
 */
#include "similarity/join_state.hpp"

#include <algorithm>

#include "metrics/metrics.hpp"
#include "similarity/threshold.hpp"
#include "similarity/verification.hpp"

namespace varkle::similarity {

namespace {

// indexed_prefix_length can exceed the size (it gives 1 for a size of 0), so it is capped here.
// The constructor and index_record both use this length, which keeps the slots counted and the
// slots filled equal.
std::uint64_t indexed_length(std::uint64_t size, std::uint64_t similarity) {
    return std::min(indexed_prefix_length(size, similarity), size);
}

}  // namespace

// Lays the postings out as a counting sort does: each feature's block is as long as the number of
// records that index it.
template <typename Id>
PostingIndex<Id>::PostingIndex(const PreparedLists<Id>& features, std::uint64_t similarity)
    : starts_(features.feature_count() + 1, 0), filled_(features.feature_count(), 0) {
    const std::uint64_t feature_count = features.feature_count();
    for (std::size_t index = 0; index < features.lists.size(); ++index) {
        const auto record = features.record(index);
        const std::uint64_t indexed = indexed_length(features.size(index), similarity);
        // Counts land one entry to the right, at starts_[f + 1], so the running sum below leaves
        // starts_[f] at the block's first slot.
        for (std::uint64_t position = 0; position < indexed; ++position) ++starts_[record[position] + 1];
    }
    // For 6 features where two records index feature 2 and one indexes feature 5, the counts sit
    // at starts_[3] = 2 and starts_[6] = 1, and the sums give starts_[2] = 0, starts_[5] = 2 and
    // starts_[6] = 3 slots in all.
    for (std::uint64_t feature = 0; feature < feature_count; ++feature) starts_[feature + 1] += starts_[feature];
    slots_.resize(starts_[feature_count]);
}

ProbeScratch::ProbeScratch(std::uint64_t records)
    : candidates(records), seen(records), rejected_by_length(records) {}

void ProbeCounts::add_to_metrics() const {
    metrics::add(metrics::Counter::PrefixLookups, prefix_lookups);
    metrics::add(metrics::Counter::PostingEntriesVisited, posting_entries);
    metrics::add(metrics::Counter::UniqueCandidates, unique_candidates);
    metrics::add(metrics::Counter::RejectedByLength, rejected_by_length);
    metrics::add(metrics::Counter::RejectedByPosition, rejected_by_position);
    metrics::add(metrics::Counter::ExactComparisons, charged);
    metrics::add(metrics::Counter::MatchingPairs, matched);
    metrics::add(metrics::Counter::FeatureComparisons, merges.steps);
    metrics::add(metrics::Counter::RejectedByEarlyVerification, merges.rejected);
}

std::string pair_budget_error(std::uint64_t charged, std::uint64_t maximum_pairs) {
    return "maximum_pairs budget exceeded: charged " + std::to_string(charged) +
           " exact comparisons; policy limit is " + std::to_string(maximum_pairs);
}

template <typename Id>
void index_record(PostingIndex<Id>& postings, std::span<const std::uint64_t> order, std::uint64_t turn,
                  const PreparedLists<Id>& features, std::uint64_t similarity) {
    const auto record = features.record(order[turn]);
    const std::uint64_t indexed = indexed_length(features.size(order[turn]), similarity);
    // Each record's postings land in the order index_record is called, so calls in ascending turn
    // keep every posting list in processing order.
    for (std::uint64_t position = 0; position < indexed; ++position)
        postings.add(record[position], {static_cast<std::uint32_t>(turn), static_cast<std::uint32_t>(position)});
}

template <typename Id>
Probe collect_candidates(const PostingIndex<Id>& postings, std::span<const std::uint64_t> order, std::uint64_t turn,
                         const PreparedLists<Id>& features, std::uint64_t similarity, const OverlapTest& overlaps,
                         ProbeScratch& scratch) {
    Probe probe;
    probe.right = order[turn];
    ProbeCounts& counts = probe.counts;
    // The worker's accumulators are begun afresh for each probed record.
    scratch.candidates.begin();
    scratch.seen.begin();
    scratch.rejected_by_length.begin();

    const std::uint64_t right = order[turn];
    const auto prefix = features.record(right);
    const std::uint64_t right_size = features.size(right);
    // For 10 features at similarity 8000, probing_prefix_length gives 10 - 8 + 1 = 3 lookups.
    counts.prefix_lookups = std::min(probing_prefix_length(right_size, similarity), right_size);
    for (std::uint64_t position = 0; position < counts.prefix_lookups; ++position) {
        for (const Posting& entry : postings.of(prefix[position])) {
            // Stopping at the first later turn relies on postings sorted by turn, as index_record
            // appends them when called in turn order.
            if (entry.turn >= turn) break;  // this record and those after it are not processed yet
            ++counts.posting_entries;
            const std::uint64_t left = order[entry.turn];
            // Excluded pairs are skipped before `seen`, so no filter counter counts them.
            if (overlaps(left, right)) continue;
            scratch.seen.insert(left);
            // One left record can meet this one on several features, and a single Possible meeting
            // makes it a candidate. The length test reads only the two sizes, so it gives the same
            // answer at every meeting of a pair.
            switch (candidate_decision(features.size(left), right_size, entry.position, position, similarity)) {
                case CandidateDecision::Possible:
                    scratch.candidates.insert(left);
                    break;
                case CandidateDecision::RejectedByLength:
                    scratch.rejected_by_length.insert(left);
                    break;
                case CandidateDecision::RejectedByPosition:
                    break;
            }
        }
    }
    // A record that was met but reached neither other set failed the position test at every
    // meeting.
    for (std::uint64_t left : scratch.seen.touched) {
        if (!scratch.candidates.contains(left) && !scratch.rejected_by_length.contains(left))
            ++counts.rejected_by_position;
    }
    counts.unique_candidates = scratch.candidates.touched.size();
    counts.rejected_by_length = scratch.rejected_by_length.touched.size();

    probe.candidates = scratch.candidates.touched;
    // Sorted so that verification, and therefore the matches, go by ascending left index. Every
    // candidate is charged here, whether or not it is verified later.
    std::sort(probe.candidates.begin(), probe.candidates.end());
    counts.charged = probe.candidates.size();
    return probe;
}

template <typename Id>
void verify_candidates(Probe& probe, const PreparedLists<Id>& features, std::uint64_t similarity, std::uint64_t limit) {
    const NumberedRuns<Id> right_print = features.fingerprint(probe.right);
    // Candidates past `limit` stay charged but are never compared.
    const std::size_t verified = std::min<std::uint64_t>(probe.candidates.size(), limit);
    for (std::size_t i = 0; i < verified; ++i) {
        const std::uint64_t left = probe.candidates[i];
        auto overlap = exact_similarity(features.fingerprint(left), right_print, similarity, probe.counts.merges);
        if (!overlap) continue;
        ++probe.counts.matched;
        probe.matches.push_back({left, probe.right, overlap->intersection, overlap->union_size});
    }
    // Releases the candidate list, since only the matches and counts are kept.
    probe.candidates = {};
}

// The join's two id widths.
#define VARKLE_JOIN_STEPS(Id)                                                                                     \
    template class PostingIndex<Id>;                                                                            \
    template void index_record(PostingIndex<Id>&, std::span<const std::uint64_t>, std::uint64_t,                    \
                               const PreparedLists<Id>&, std::uint64_t);                                        \
    template Probe collect_candidates(const PostingIndex<Id>&, std::span<const std::uint64_t>, std::uint64_t,       \
                                      const PreparedLists<Id>&, std::uint64_t, const OverlapTest&, ProbeScratch&); \
    template void verify_candidates(Probe&, const PreparedLists<Id>&, std::uint64_t, std::uint64_t);
// The templates are defined in this file, so only these two instantiations are available to other
// files.
VARKLE_JOIN_STEPS(std::uint32_t)
VARKLE_JOIN_STEPS(std::uint64_t)
#undef VARKLE_JOIN_STEPS

}  // namespace varkle::similarity
