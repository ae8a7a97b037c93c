#include "similarity/join_state.hpp"

#include <algorithm>

#include "metrics/metrics.hpp"
#include "similarity/threshold.hpp"
#include "similarity/verification.hpp"

namespace varkle::similarity {

namespace {

std::uint64_t indexed_length(std::uint64_t size, std::uint64_t similarity) {
    return std::min(indexed_prefix_length(size, similarity), size);
}

}  // namespace

PostingIndex::PostingIndex(const PreparedLists& features, std::uint64_t similarity)
    : starts_(features.feature_count() + 1, 0), filled_(features.feature_count(), 0) {
    const std::uint64_t feature_count = features.feature_count();
    for (std::size_t index = 0; index < features.lists.size(); ++index) {
        const auto record = features.record(index);
        const std::uint64_t indexed = indexed_length(features.size(index), similarity);
        for (std::uint64_t position = 0; position < indexed; ++position) ++starts_[record[position] + 1];
    }
    for (std::uint64_t feature = 0; feature < feature_count; ++feature) starts_[feature + 1] += starts_[feature];
    slots_.resize(starts_[feature_count]);
}

JoinState::JoinState(const PreparedLists& features, std::uint64_t similarity)
    : postings(features, similarity),
      candidates(features.lists.size()),
      seen(features.lists.size()),
      rejected_by_length(features.lists.size()) {}

std::string pair_budget_error(std::uint64_t charged, std::uint64_t maximum_pairs) {
    return "maximum_pairs budget exceeded: charged " + std::to_string(charged) + " exact comparisons; policy limit is " +
           std::to_string(maximum_pairs);
}

void begin_record(JoinState& state) {
    state.candidates.begin();
    state.seen.begin();
    state.rejected_by_length.begin();
}

void collect_candidates(JoinState& state, std::uint64_t right, const PreparedLists& features,
                        std::uint64_t similarity, const OverlapTest& overlaps) {
    const auto probe = features.record(right);
    const std::uint64_t right_size = features.size(right);
    const std::uint64_t probed = std::min(probing_prefix_length(right_size, similarity), right_size);
    std::uint64_t visited = 0;
    for (std::uint64_t position = 0; position < probed; ++position) {
        for (const Posting& entry : state.postings.of(probe[position])) {
            ++visited;
            if (overlaps(entry.record, right)) continue;
            state.seen.insert(entry.record);
            const std::uint64_t left_size = features.size(entry.record);
            switch (candidate_decision(left_size, right_size, entry.position, position, similarity)) {
                case CandidateDecision::Possible:
                    state.candidates.insert(entry.record);
                    break;
                case CandidateDecision::RejectedByLength:
                    state.rejected_by_length.insert(entry.record);
                    break;
                case CandidateDecision::RejectedByPosition:
                    break;
            }
        }
    }
    // Summed here rather than per entry: the totals are the same and the loop stays free of atomics.
    metrics::add(metrics::Counter::PrefixLookups, probed);
    metrics::add(metrics::Counter::PostingEntriesVisited, visited);
}

void record_filter_metrics(const JoinState& state) {
    std::uint64_t by_position = 0;
    for (std::uint64_t left : state.seen.touched) {
        if (!state.candidates.contains(left) && !state.rejected_by_length.contains(left)) ++by_position;
    }
    metrics::add(metrics::Counter::UniqueCandidates, state.candidates.touched.size());
    metrics::add(metrics::Counter::RejectedByLength, state.rejected_by_length.touched.size());
    metrics::add(metrics::Counter::RejectedByPosition, by_position);
}

Result<void> verify_candidates(JoinState& state, std::uint64_t right, const PreparedLists& prepared,
                               std::uint64_t similarity, std::uint64_t maximum_pairs) {
    const NumberedRuns right_print = prepared.fingerprint(right);
    auto& lefts = state.candidates.touched;
    std::sort(lefts.begin(), lefts.end());
    // Counted locally and added once: no counter call per comparison.
    std::uint64_t charged = 0;
    std::uint64_t matched = 0;
    auto add_counts = [&] {
        metrics::add(metrics::Counter::ExactComparisons, charged);
        metrics::add(metrics::Counter::MatchingPairs, matched);
    };
    for (std::uint64_t left : lefts) {
        // Charged before the test, so the comparison that breaks the budget is counted too.
        ++state.comparisons;
        ++charged;
        if (state.comparisons > maximum_pairs) {
            add_counts();
            return fail(pair_budget_error(state.comparisons, maximum_pairs));
        }
        if (auto overlap = exact_similarity(prepared.fingerprint(left), right_print, similarity)) {
            ++matched;
            state.matches.push_back({left, right, overlap->intersection, overlap->union_size});
        }
    }
    add_counts();
    return {};
}

void index_record(JoinState& state, std::uint64_t right, const PreparedLists& features,
                  std::uint64_t similarity) {
    const auto record = features.record(right);
    const std::uint64_t indexed = indexed_length(features.size(right), similarity);
    for (std::uint64_t position = 0; position < indexed; ++position) {
        state.postings.add(record[position], {static_cast<std::uint32_t>(right), static_cast<std::uint32_t>(position)});
    }
}

}  // namespace varkle::similarity
