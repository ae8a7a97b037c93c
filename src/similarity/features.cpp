#include "similarity/features.hpp"

#include <algorithm>

#include "parallel/ordered_map.hpp"
#include "similarity/shingle_key.hpp"

namespace varkle::similarity {
namespace {

constexpr std::uint64_t PACKED_LIMIT = std::uint64_t{1} << 32;

bool qualifies(const TokenIds& list, std::uint64_t minimum_tokens) {
    return static_cast<std::uint64_t>(list.size()) >= minimum_tokens;
}

// The shingle space is cut at sampled keys into about this many ranges of similar size. Each range is numbered
// by its own merge, on any core, and the ranges are joined in key order: the ids are those of one merge over all
// lists, whatever the number of threads.
constexpr std::size_t NUMBERING_RANGES = 64;
constexpr std::uint64_t CUT_SAMPLE_STRIDE = 64;  // every this many runs of the qualifying lists, one sample

// A qualifying list's place in the merge: its next run and that run's packed shingle.
struct Cursor {
    ShingleKey key;
    std::uint32_t count;  // of that run, read with the key: the merge touches each run once
    std::uint64_t* run_id;  // where the run's id of (shingle, 0) goes
    const ShingleCount* run;
    const ShingleCount* end;
};

// One list holding the shingle being numbered.
struct Holder {
    std::uint32_t count;
    std::uint64_t* run_id;  // where the id of (shingle, 0) goes
};

// The features of the shingles of one range, numbered from 0.
struct RangeNumbering {
    std::vector<std::uint64_t> frequencies;
    std::vector<Shingle> shingles;  // with the map only
    std::vector<std::uint64_t> first_ids;
};

// Distinct ascending keys that cut the runs of the qualifying lists into ranges of about equal run count.
std::vector<ShingleKey> range_cuts(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                                   std::uint64_t minimum_tokens) {
    std::vector<ShingleKey> samples;
    std::uint64_t seen = 0;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        if (!qualifies(lists[index], minimum_tokens)) continue;
        const auto& runs = prints[index].runs;
        for (std::uint64_t run = (CUT_SAMPLE_STRIDE - seen % CUT_SAMPLE_STRIDE) % CUT_SAMPLE_STRIDE;
             run < runs.size(); run += CUT_SAMPLE_STRIDE) {
            samples.push_back(pack(runs[run].shingle));
        }
        seen += runs.size();
    }
    std::sort(samples.begin(), samples.end());
    std::vector<ShingleKey> cuts;
    for (std::size_t range = 1; range < NUMBERING_RANGES && !samples.empty(); ++range) {
        const ShingleKey cut = samples[range * samples.size() / NUMBERING_RANGES];
        if (cuts.empty() || cuts.back() < cut) cuts.push_back(cut);
    }
    return cuts;
}

const ShingleCount* first_at_or_after(const ShingleCount* begin, const ShingleCount* end, ShingleKey key) {
    return std::partition_point(begin, end, [key](const ShingleCount& run) { return pack(run.shingle) < key; });
}

// Numbers the features of the shingles in [low, high) from 0, writing each run's local id of (shingle, 0).
// Every fingerprint's runs ascend, so one merge across the lists meets the runs of each shingle together, in
// shingle order, without a copy of all runs.
RangeNumbering number_range(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                            std::uint64_t minimum_tokens, std::span<const ShingleKey> cuts, std::size_t range,
                            bool with_map, FeatureIds& ids) {
    const auto later = [](const Cursor& a, const Cursor& b) { return a.key > b.key; };
    std::vector<Cursor> heap;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        if (!qualifies(lists[index], minimum_tokens)) continue;
        const auto& runs = prints[index].runs;
        const ShingleCount* begin = runs.data();
        const ShingleCount* end = runs.data() + runs.size();
        if (range > 0) begin = first_at_or_after(begin, end, cuts[range - 1]);
        if (range < cuts.size()) end = first_at_or_after(begin, end, cuts[range]);
        if (begin == end) continue;
        heap.push_back({pack(begin->shingle), begin->count, ids.run_ids[index].data() + (begin - runs.data()), begin,
                        end});
    }
    std::make_heap(heap.begin(), heap.end(), later);

    RangeNumbering numbered;
    std::vector<Holder> group;
    while (!heap.empty()) {
        const ShingleKey key = heap.front().key;
        group.clear();
        while (!heap.empty() && heap.front().key == key) {
            std::pop_heap(heap.begin(), heap.end(), later);
            Cursor& cursor = heap.back();
            group.push_back({cursor.count, cursor.run_id++});
            if (++cursor.run != cursor.end) {
                cursor.key = pack(cursor.run->shingle);
                cursor.count = cursor.run->count;
                std::push_heap(heap.begin(), heap.end(), later);
            } else {
                heap.pop_back();
            }
        }
        // Largest count first, so that the lists still holding (s, k) are a prefix of the group.
        std::sort(group.begin(), group.end(), [](const Holder& a, const Holder& b) { return a.count > b.count; });
        const std::uint64_t first_id = numbered.frequencies.size();
        for (const Holder& holder : group) *holder.run_id = first_id;
        if (with_map) {
            numbered.shingles.push_back(unpack(key));
            numbered.first_ids.push_back(first_id);
        }
        std::size_t holders = group.size();
        for (std::uint64_t k = 0; k < group.front().count; ++k) {
            while (group[holders - 1].count <= k) --holders;
            numbered.frequencies.push_back(holders);
        }
    }
    return numbered;
}

// Numbers the features of the qualifying lists into `ids`; the shingle map only when asked for.
void number_features(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                     std::uint64_t minimum_tokens, bool with_map, FeatureIds& ids) {
    parallel::for_each_index(lists.size(), [&](std::size_t index) {
        if (qualifies(lists[index], minimum_tokens)) ids.run_ids[index].resize(prints[index].runs.size());
    });
    const std::vector<ShingleKey> cuts = range_cuts(lists, prints, minimum_tokens);
    const std::vector<RangeNumbering> ranges = parallel::ordered_map<RangeNumbering>(
        parallel::Positions{cuts.size() + 1}, [] { return 0; },
        [&](int, std::size_t range) {
            return number_range(lists, prints, minimum_tokens, cuts, range, with_map, ids);
        });

    // Each range's ids follow those of the ranges before it.
    std::vector<std::uint64_t> offsets;
    std::uint64_t total = 0;
    for (const RangeNumbering& range : ranges) {
        offsets.push_back(total);
        total += range.frequencies.size();
    }
    ids.frequencies.reserve(total);
    for (std::size_t range = 0; range < ranges.size(); ++range) {
        const RangeNumbering& numbered = ranges[range];
        ids.frequencies.insert(ids.frequencies.end(), numbered.frequencies.begin(), numbered.frequencies.end());
        if (!with_map) continue;
        ids.shingles.insert(ids.shingles.end(), numbered.shingles.begin(), numbered.shingles.end());
        for (std::uint64_t first : numbered.first_ids) ids.first_ids.push_back(offsets[range] + first);
    }
    if (with_map) ids.first_ids.push_back(total);

    parallel::for_each_index(lists.size(), [&](std::size_t index) {
        const auto& runs = prints[index].runs;
        auto& run_ids = ids.run_ids[index];
        std::size_t range = 0;
        for (std::size_t run = 0; run < run_ids.size(); ++run) {
            const ShingleKey key = pack(runs[run].shingle);
            while (range < cuts.size() && key >= cuts[range]) ++range;
            run_ids[run] += offsets[range];
        }
    });
}
FeatureIds numbered_features(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                             std::uint64_t minimum_tokens, bool with_map) {
    // A list holds (s, k) exactly when its count of s exceeds k, so the frequencies of one shingle follow
    // from the counts that the qualifying lists give it; the features themselves are never spelled out.
    FeatureIds ids;
    ids.run_ids.resize(lists.size());
    number_features(lists, prints, minimum_tokens, with_map, ids);
    return ids;
}

}  // namespace

std::optional<std::uint64_t> FeatureIds::id(const OccurrenceFeature& feature) const {
    auto found = std::lower_bound(shingles.begin(), shingles.end(), feature.shingle);
    if (found == shingles.end() || *found != feature.shingle) return std::nullopt;
    auto index = static_cast<std::size_t>(found - shingles.begin());
    if (feature.occurrence >= first_ids[index + 1] - first_ids[index]) return std::nullopt;
    return first_ids[index] + feature.occurrence;
}

OccurrenceFeature FeatureIds::feature(std::uint64_t feature_id) const {
    auto after = std::upper_bound(first_ids.begin(), first_ids.end(), feature_id);
    auto index = static_cast<std::size_t>(after - first_ids.begin()) - 1;
    return {shingles[index], feature_id - first_ids[index]};
}

FeatureIds feature_ids(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                       std::uint64_t minimum_tokens) {
    return numbered_features(lists, prints, minimum_tokens, true);
}

OrderedFeatures ordered_features(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                                 std::uint64_t minimum_tokens) {
    // The shingle map is only for lookups by feature; ordering needs the run ids and frequencies alone.
    const FeatureIds ids = numbered_features(lists, prints, minimum_tokens, false);
    const auto& frequency = ids.frequencies;

    // With ids and frequencies below 2^32 (always, short of billions of windows), (frequency, id) packs into one
    // integer that sorts like the pair, so the sort compares plain integers instead of looking frequencies up.
    const bool packable = ids.feature_count() <= PACKED_LIMIT && lists.size() < PACKED_LIMIT;
    OrderedFeatures result;
    result.records = parallel::ordered_map<std::vector<std::uint64_t>>(
        parallel::Positions{lists.size()}, [] { return 0; },
        [&](int, std::size_t index) {
            std::vector<std::uint64_t> record;
            if (!qualifies(lists[index], minimum_tokens) || prints[index].size == 0) return record;
            record.reserve(prints[index].size);
            const auto& runs = prints[index].runs;
            for (std::size_t run = 0; run < runs.size(); ++run) {
                const std::uint64_t first = ids.run_ids[index][run];
                for (std::uint64_t k = 0; k < runs[run].count; ++k) {
                    const std::uint64_t id = first + k;
                    record.push_back(packable ? (frequency[id] << 32) | id : id);
                }
            }
            if (packable) {
                std::sort(record.begin(), record.end());
                for (std::uint64_t& key : record) key &= PACKED_LIMIT - 1;
            } else {
                std::sort(record.begin(), record.end(), [&frequency](std::uint64_t a, std::uint64_t b) {
                    if (frequency[a] != frequency[b]) return frequency[a] < frequency[b];
                    return a < b;
                });
            }
            return record;
        });
    result.feature_count = ids.feature_count();
    return result;
}

}  // namespace varkle::similarity
