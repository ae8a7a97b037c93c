#include "similarity/join.hpp"

#include <algorithm>

#include "metrics/metrics.hpp"
#include "parallel/ordered_map.hpp"
#include "parallel/per_thread.hpp"
#include "similarity/features.hpp"

namespace varkle::similarity {

namespace {

// Records probed at once: enough to keep every core busy. Near the pair budget blocks shrink, so that a join that
// fails on it does little work past the record that fails it.
constexpr std::uint64_t PROBE_BLOCK = 2048;
constexpr std::uint64_t SMALLEST_PROBE_BLOCK = 32;

// The records of the next block: about half of the remaining budget's worth at the comparisons charged per
// record in the last block (records grow longer from block to block, and with them their candidates).
std::uint64_t next_block_size(std::uint64_t records, std::uint64_t charged, std::uint64_t remaining) {
    if (records == 0 || charged == 0) return PROBE_BLOCK;
    const std::uint64_t per_record = (charged + records - 1) / records;
    return std::clamp(remaining / per_record / 2, SMALLEST_PROBE_BLOCK, PROBE_BLOCK);
}

}  // namespace

template <typename Id>
Result<std::vector<SimilarPair>> join_prepared(const PreparedLists<Id>& features, std::uint64_t similarity,
                                               std::uint64_t maximum_pairs, const OverlapTest& overlaps) {
    std::vector<std::uint64_t> eligible;
    std::uint64_t expanded = 0;
    for (std::uint64_t index = 0; index < features.lists.size(); ++index) {
        expanded += features.size(index);
        if (features.size(index) != 0) eligible.push_back(index);
    }
    // Shorter lists first: every record then meets only earlier records that are at most as long.
    std::sort(eligible.begin(), eligible.end(), [&features](std::uint64_t a, std::uint64_t b) {
        if (features.size(a) != features.size(b)) return features.size(a) < features.size(b);
        return a < b;
    });
    metrics::add(metrics::Counter::EligibleFingerprints, eligible.size());
    metrics::add(metrics::Counter::ExpandedFeatures, expanded);

    // Every record's prefix is indexed before any is probed: postings hold records in processing order, so a
    // record meets exactly the records processed before it, and records can be probed on every core. Their
    // counts and pairs are taken in processing order, block by block, as a one-by-one join would find them.
    PostingIndex<Id> postings(features, similarity);
    for (std::uint64_t turn = 0; turn < eligible.size(); ++turn)
        index_record(postings, eligible, turn, features, similarity);

    parallel::PerThread<ProbeScratch> scratches([&features] { return ProbeScratch(features.lists.size()); });
    std::vector<SimilarPair> matches;
    std::uint64_t charged = 0;
    std::uint64_t block_size = 0;
    std::uint64_t block_charged = 0;
    for (std::uint64_t block = 0; block < eligible.size(); block += block_size) {
        block_size = next_block_size(block_size, block_charged, maximum_pairs - charged);
        const std::uint64_t end = std::min<std::uint64_t>(eligible.size(), block + block_size);
        block_charged = 0;
        std::vector<Probe> probes = parallel::ordered_map<Probe>(
            parallel::Positions{end - block}, [] { return 0; }, [&](int, std::size_t index) {
                return collect_candidates(postings, eligible, block + index, features, similarity, overlaps,
                                          scratches.local());
            });
        // The comparisons are charged in processing order: the one over the budget is charged too, and only those
        // before it are made.
        std::vector<std::uint64_t> limits;
        bool over_budget = false;
        for (const Probe& probe : probes) {
            const std::uint64_t within = maximum_pairs - charged;
            limits.push_back(std::min(probe.counts.charged, within));
            if (probe.counts.charged > within) {
                over_budget = true;
                break;
            }
            charged += probe.counts.charged;
            block_charged += probe.counts.charged;
        }
        probes.resize(limits.size());
        parallel::for_each_index(probes.size(), [&](std::size_t index) {
            verify_candidates(probes[index], features, similarity, limits[index]);
        });
        if (over_budget) probes.back().counts.charged = limits.back() + 1;
        for (Probe& probe : probes) {
            probe.counts.add_to_metrics();
            matches.insert(matches.end(), probe.matches.begin(), probe.matches.end());
            probe = Probe{};
        }
        if (over_budget) return fail(pair_budget_error(maximum_pairs + 1, maximum_pairs));
    }
    return matches;
}

template Result<std::vector<SimilarPair>> join_prepared(const PreparedLists<std::uint32_t>&, std::uint64_t,
                                                        std::uint64_t, const OverlapTest&);
template Result<std::vector<SimilarPair>> join_prepared(const PreparedLists<std::uint64_t>&, std::uint64_t,
                                                        std::uint64_t, const OverlapTest&);

Result<std::vector<SimilarPair>> exact_jaccard_pairs(const CodedLists& lists, std::uint64_t minimum_tokens,
                                                     std::uint64_t similarity, std::uint64_t maximum_pairs,
                                                     const OverlapTest& overlaps) {
    return with_prepared_lists(lists, {minimum_tokens, similarity, false}, [&](const auto& features) {
        return join_prepared(features, similarity, maximum_pairs, overlaps);
    });
}

}  // namespace varkle::similarity
