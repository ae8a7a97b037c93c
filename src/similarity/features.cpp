#include "similarity/features.hpp"

#include <algorithm>

#include "similarity/shingle_key.hpp"

namespace varkle::similarity {
namespace {

constexpr std::uint64_t PACKED_LIMIT = std::uint64_t{1} << 32;

bool qualifies(const TokenIds& list, std::uint64_t minimum_tokens) {
    return static_cast<std::uint64_t>(list.size()) >= minimum_tokens;
}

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

// Numbers the features of the qualifying lists into `ids`; the shingle map only when asked for. Every
// fingerprint's runs ascend, so one merge across the lists meets the runs of each shingle together, in shingle
// order, without a copy of all runs.
void number_features(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                     std::uint64_t minimum_tokens, bool with_map, FeatureIds& ids) {
    const auto later = [](const Cursor& a, const Cursor& b) { return a.key > b.key; };
    std::vector<Cursor> heap;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        if (!qualifies(lists[index], minimum_tokens)) continue;
        const auto& runs = prints[index].runs;
        ids.run_ids[index].resize(runs.size());
        if (!runs.empty()) {
            heap.push_back({pack(runs.front().shingle), runs.front().count, ids.run_ids[index].data(),
                            runs.data(), runs.data() + runs.size()});
        }
    }
    std::make_heap(heap.begin(), heap.end(), later);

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
        const std::uint64_t first_id = ids.frequencies.size();
        for (const Holder& holder : group) *holder.run_id = first_id;
        if (with_map) {
            ids.shingles.push_back(unpack(key));
            ids.first_ids.push_back(first_id);
        }
        std::size_t holders = group.size();
        for (std::uint64_t k = 0; k < group.front().count; ++k) {
            while (group[holders - 1].count <= k) --holders;
            ids.frequencies.push_back(holders);
        }
    }
    if (with_map) ids.first_ids.push_back(ids.frequencies.size());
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
    result.records.resize(lists.size());
    for (std::size_t index = 0; index < lists.size(); ++index) {
        if (!qualifies(lists[index], minimum_tokens) || prints[index].size == 0) continue;
        auto& record = result.records[index];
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
    }
    result.feature_count = ids.feature_count();
    return result;
}

}  // namespace varkle::similarity
