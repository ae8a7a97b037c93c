#include "similarity/join.hpp"

#include <algorithm>

#include "metrics/metrics.hpp"
#include "similarity/features.hpp"

namespace varkle::similarity {

Result<std::vector<SimilarPair>> exact_jaccard_pairs(std::span<const TokenIds> lists, std::uint64_t minimum_tokens,
                                                     std::uint64_t similarity, std::uint64_t maximum_pairs,
                                                     const OverlapTest& overlaps) {
    const PreparedLists features = prepare_lists(lists, {minimum_tokens, similarity, false});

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

    JoinState state(features, similarity);
    for (std::uint64_t right : eligible) {
        begin_record(state);
        collect_candidates(state, right, features, similarity, overlaps);
        record_filter_metrics(state);
        if (auto verified = verify_candidates(state, right, features, similarity, maximum_pairs); !verified) {
            return fail(verified.error());
        }
        index_record(state, right, features, similarity);
    }
    return std::move(state.matches);
}

}  // namespace varkle::similarity
