#include "similarity/features.hpp"

#include <algorithm>

#include "similarity/shingle_key.hpp"

namespace varkle::similarity {
namespace {

bool qualifies(const TokenIds& list, std::uint64_t minimum_tokens) {
    return static_cast<std::uint64_t>(list.size()) >= minimum_tokens;
}

// One run of a qualifying list while the features are numbered, its shingle packed.
struct Entry {
    ShingleKey key;
    std::uint32_t count;
    std::uint64_t* run_id;  // where the id of (shingle, 0) goes
};

// Numbers the features of the qualifying lists into `ids`; the shingle map only when asked for.
void number_features(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                     std::uint64_t minimum_tokens, bool with_map, FeatureIds& ids) {
    std::size_t total = 0;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        if (qualifies(lists[index], minimum_tokens)) total += prints[index].runs.size();
    }
    std::vector<Entry> entries;
    entries.reserve(total);
    for (std::size_t index = 0; index < lists.size(); ++index) {
        if (!qualifies(lists[index], minimum_tokens)) continue;
        const auto& runs = prints[index].runs;
        ids.run_ids[index].resize(runs.size());
        for (std::size_t run = 0; run < runs.size(); ++run) {
            entries.push_back({pack(runs[run].shingle), runs[run].count, &ids.run_ids[index][run]});
        }
    }
    // Largest count first within a shingle, so that the lists still holding (s, k) are a prefix of its group.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.count > b.count;
    });

    std::size_t group = 0;
    while (group < entries.size()) {
        std::size_t end = group;
        const std::uint64_t first_id = ids.frequencies.size();
        while (end < entries.size() && entries[end].key == entries[group].key) {
            *entries[end].run_id = first_id;
            ++end;
        }
        if (with_map) {
            ids.shingles.push_back(unpack(entries[group].key));
            ids.first_ids.push_back(first_id);
        }
        std::size_t holders = end - group;
        for (std::uint64_t k = 0; k < entries[group].count; ++k) {
            while (entries[group + holders - 1].count <= k) --holders;
            ids.frequencies.push_back(holders);
        }
        group = end;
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

    OrderedFeatures result;
    result.records.resize(lists.size());
    for (std::size_t index = 0; index < lists.size(); ++index) {
        if (!qualifies(lists[index], minimum_tokens) || prints[index].size == 0) continue;
        auto& record = result.records[index];
        record.reserve(prints[index].size);
        const auto& runs = prints[index].runs;
        for (std::size_t run = 0; run < runs.size(); ++run) {
            const std::uint64_t first = ids.run_ids[index][run];
            for (std::uint64_t k = 0; k < runs[run].count; ++k) record.push_back(first + k);
        }
        std::sort(record.begin(), record.end(), [&frequency](std::uint64_t a, std::uint64_t b) {
            if (frequency[a] != frequency[b]) return frequency[a] < frequency[b];
            return a < b;
        });
    }
    result.feature_count = ids.feature_count();
    return result;
}

}  // namespace varkle::similarity
