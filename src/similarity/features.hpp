#pragma once
// Every window occurrence of a list as a global feature id, ordered so that the rarest features come first.

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "similarity/coded_lists.hpp"
#include "similarity/fingerprints.hpp"
#include "similarity/verification.hpp"
#include "sys/large_memory.hpp"

namespace varkle::similarity {

// The (occurrence + 1)-th window of a list that equals the shingle.
struct OccurrenceFeature {
    Shingle shingle{};
    std::uint64_t occurrence = 0;

    auto operator<=>(const OccurrenceFeature&) const = default;
};

// Where one list's runs and kept record lie in the blocks of its join.
struct PreparedList {
    std::uint64_t first_run = 0;  // in the runs and run ids
    std::uint64_t run_count = 0;
    std::uint64_t first_record = 0;
    std::uint64_t record_length = 0;
    std::uint64_t size = 0;  // its features, one per window; 0 unless the list qualifies
};

// What a join needs of its lists: the fingerprints of the qualifying ones, the features of those numbered in
// ascending feature order, and each one's features by (frequency, id). The features of one shingle are
// (s, 0), (s, 1), ... without a gap. Lists are prepared in chunks on every core, and the arrays of all lists
// live in a few blocks, each sized once: a join makes a few large allocations rather than several per list.
// Feature ids are `Id`s: 32 bits wherever they fit, which halves the blocks and the fresh pages they take.
template <typename Id>
struct PreparedLists {
    std::vector<PreparedList> lists;   // in list order
    // Every qualifying list's runs, each chunk in a region with one slot per window: the id of (run shingle, 0),
    // which ascends with the shingles, and how many windows of the list equal the shingle.
    sys::LargeArray<Id> run_ids;
    sys::LargeArray<std::uint32_t> run_counts;
    sys::LargeArray<Id> records;  // per list: its leading feature ids ascending by (frequency, id)
    std::vector<std::uint64_t> frequencies;  // the frequency table, indexed by feature id
    // With the shingle map only: distinct shingles ascending, and the id of (shingles[i], 0) with one extra
    // entry, the feature count.
    std::vector<Shingle> shingles;
    std::vector<std::uint64_t> first_ids;

    std::uint64_t feature_count() const { return frequencies.size(); }
    std::uint64_t size(std::size_t list) const { return lists[list].size; }
    NumberedRuns<Id> fingerprint(std::size_t list) const {
        const PreparedList& prepared = lists[list];
        return {run_ids.get() + prepared.first_run, run_counts.get() + prepared.first_run, prepared.run_count,
                prepared.size};
    }
    std::span<const Id> record(std::size_t list) const {
        return {records.get() + lists[list].first_record, lists[list].record_length};
    }
};

struct Preparation {
    std::uint64_t minimum_tokens = 0;  // lists with fewer tokens do not qualify
    // Keep only the leading features that a join at this similarity probes or indexes; all without one.
    std::optional<std::uint64_t> similarity;
    bool with_map = false;
};

template <typename Id>
PreparedLists<Id> prepare_lists(const CodedLists& lists, const Preparation& preparation);

// Whether every feature id of the lists, and every count of features, fits 32 bits: there are never more
// features than windows.
bool narrow_ids_fit(const CodedLists& lists, std::uint64_t minimum_tokens);

// `use(prepared)` with the lists prepared with the narrowest ids that fit; the choice holds for the whole call.
template <typename Use>
auto with_prepared_lists(const CodedLists& lists, const Preparation& preparation, Use use) {
    if (!narrow_ids_fit(lists, preparation.minimum_tokens))
        return use(prepare_lists<std::uint64_t>(lists, preparation));
    return use(prepare_lists<std::uint32_t>(lists, preparation));
}

}  // namespace varkle::similarity
