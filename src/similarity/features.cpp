#include "similarity/features.hpp"

#include <algorithm>

#include "parallel/ordered_map.hpp"
#include "similarity/shingle_key.hpp"
#include "similarity/shingle_table.hpp"
#include "similarity/threshold.hpp"

namespace varkle::similarity {
namespace {

constexpr std::uint64_t PACKED_LIMIT = std::uint64_t{1} << 32;

bool qualifies(const TokenIds& list, std::uint64_t minimum_tokens) {
    return static_cast<std::uint64_t>(list.size()) >= minimum_tokens;
}

// Lists are numbered in chunks of about this many runs, each on its own core; the chunks' shingles are then
// united in key order, so the ids are those of the whole set of lists whatever the chunks and threads.
constexpr std::uint64_t CHUNK_RUNS = std::uint64_t{1} << 15;

// The shingles of one chunk of lists: each distinct one with the highest count a list gives it, and per
// (shingle, k) below that count how many of the chunk's lists hold it.
struct ChunkShingles {
    std::vector<ShingleKey> keys;           // by local index, in first-seen order
    std::vector<std::uint32_t> counts;      // per local index: the highest count
    std::vector<std::uint64_t> firsts;      // per local index: where its holders start
    std::vector<std::uint64_t> holders;     // per local (shingle, k)
    std::vector<std::uint64_t> global_ids;  // per local index: the id of (shingle, 0) over all lists
};

// Contiguous runs of list indices, [bounds[c], bounds[c + 1]), with about CHUNK_RUNS runs each.
std::vector<std::size_t> chunk_bounds(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                                      std::uint64_t minimum_tokens) {
    std::vector<std::size_t> bounds{0};
    std::uint64_t runs = 0;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        if (qualifies(lists[index], minimum_tokens)) runs += prints[index].runs.size();
        if (runs >= CHUNK_RUNS) {
            bounds.push_back(index + 1);
            runs = 0;
        }
    }
    if (bounds.back() != lists.size()) bounds.push_back(lists.size());
    return bounds;
}

// Gathers one chunk's shingles; each run's slot in `ids.run_ids` holds its local index until it is numbered.
ChunkShingles chunk_shingles(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                             std::uint64_t minimum_tokens, std::size_t begin, std::size_t end, FeatureIds& ids) {
    ChunkShingles chunk;
    ShingleTable table;
    for (std::size_t index = begin; index < end; ++index) {
        if (!qualifies(lists[index], minimum_tokens)) continue;
        const auto& runs = prints[index].runs;
        auto& run_ids = ids.run_ids[index];
        run_ids.resize(runs.size());
        for (std::size_t run = 0; run < runs.size(); ++run) {
            const std::uint32_t local = table.index(pack(runs[run].shingle));
            if (local == chunk.counts.size()) chunk.counts.push_back(0);
            chunk.counts[local] = std::max(chunk.counts[local], runs[run].count);
            run_ids[run] = local;
        }
    }
    chunk.keys = table.keys();
    chunk.firsts.reserve(chunk.counts.size());
    std::uint64_t features = 0;
    for (std::uint32_t count : chunk.counts) {
        chunk.firsts.push_back(features);
        features += count;
    }
    chunk.holders.assign(features, 0);
    for (std::size_t index = begin; index < end; ++index) {
        const auto& runs = prints[index].runs;
        const auto& run_ids = ids.run_ids[index];
        for (std::size_t run = 0; run < run_ids.size(); ++run) {
            std::uint64_t* holders = chunk.holders.data() + chunk.firsts[run_ids[run]];
            for (std::uint32_t k = 0; k < runs[run].count; ++k) ++holders[k];
        }
    }
    return chunk;
}

// Numbers the features of the qualifying lists into `ids`; the shingle map only when asked for.
void number_features(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                     std::uint64_t minimum_tokens, bool with_map, FeatureIds& ids) {
    const std::vector<std::size_t> bounds = chunk_bounds(lists, prints, minimum_tokens);
    std::vector<ChunkShingles> chunks = parallel::ordered_map<ChunkShingles>(
        parallel::Positions{bounds.size() - 1}, [] { return 0; },
        [&](int, std::size_t chunk) {
            return chunk_shingles(lists, prints, minimum_tokens, bounds[chunk], bounds[chunk + 1], ids);
        });

    // Every distinct shingle once, ascending, with the highest count any list gives it: (s, 0) of each follows
    // the features of the shingles before it.
    std::vector<std::pair<ShingleKey, std::uint32_t>> distinct;
    for (const ChunkShingles& chunk : chunks)
        for (std::size_t local = 0; local < chunk.keys.size(); ++local)
            distinct.emplace_back(chunk.keys[local], chunk.counts[local]);
    std::sort(distinct.begin(), distinct.end());
    std::vector<ShingleKey> keys;
    std::vector<std::uint64_t> first_ids;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        // Sorted by count too, so the last entry of a key holds its highest count.
        if (i + 1 < distinct.size() && distinct[i + 1].first == distinct[i].first) continue;
        keys.push_back(distinct[i].first);
        first_ids.push_back(total);
        total += distinct[i].second;
    }
    first_ids.push_back(total);

    ids.frequencies.assign(total, 0);
    parallel::for_each_index(chunks.size(), [&](std::size_t chunk) {
        ChunkShingles& shingles = chunks[chunk];
        shingles.global_ids.reserve(shingles.keys.size());
        for (ShingleKey key : shingles.keys) {
            const auto found = std::lower_bound(keys.begin(), keys.end(), key);
            shingles.global_ids.push_back(first_ids[static_cast<std::size_t>(found - keys.begin())]);
        }
        for (std::size_t index = bounds[chunk]; index < bounds[chunk + 1]; ++index)
            for (std::uint64_t& run_id : ids.run_ids[index]) run_id = shingles.global_ids[run_id];
    });
    for (const ChunkShingles& chunk : chunks)
        for (std::size_t local = 0; local < chunk.keys.size(); ++local)
            for (std::uint32_t k = 0; k < chunk.counts[local]; ++k)
                ids.frequencies[chunk.global_ids[local] + k] += chunk.holders[chunk.firsts[local] + k];

    if (!with_map) return;
    ids.shingles.reserve(keys.size());
    for (ShingleKey key : keys) ids.shingles.push_back(unpack(key));
    ids.first_ids = std::move(first_ids);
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

namespace {

// Features of one list, the (frequency, id) order decided by one integer comparison where the pair packs.
struct OrderKeys {
    const std::vector<std::uint64_t>& frequency;
    bool packable;

    std::uint64_t key(std::uint64_t id) const { return packable ? (frequency[id] << 32) | id : id; }
    std::uint64_t id(std::uint64_t key) const { return packable ? key & (PACKED_LIMIT - 1) : key; }
    bool operator()(std::uint64_t a, std::uint64_t b) const {
        if (packable) return a < b;
        if (frequency[a] != frequency[b]) return frequency[a] < frequency[b];
        return a < b;
    }
};

// `kept` of a size, or every feature when there is no similarity.
OrderedFeatures order_features(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                               std::uint64_t minimum_tokens, std::optional<std::uint64_t> similarity) {
    // The shingle map is only for lookups by feature; ordering needs the run ids and frequencies alone.
    const FeatureIds ids = numbered_features(lists, prints, minimum_tokens, false);
    // With ids and frequencies below 2^32 (always, short of billions of windows), (frequency, id) packs into one
    // integer that sorts like the pair, so the sort compares plain integers instead of looking frequencies up.
    const OrderKeys order{ids.frequencies, ids.feature_count() <= PACKED_LIMIT && lists.size() < PACKED_LIMIT};
    OrderedFeatures result;
    result.sizes.resize(lists.size());
    result.records = parallel::ordered_map<std::vector<std::uint64_t>>(
        parallel::Positions{lists.size()}, [] { return std::vector<std::uint64_t>{}; },
        [&](std::vector<std::uint64_t>& keys, std::size_t index) {
            std::vector<std::uint64_t> record;
            if (!qualifies(lists[index], minimum_tokens) || prints[index].size == 0) return record;
            keys.clear();
            const auto& runs = prints[index].runs;
            for (std::size_t run = 0; run < runs.size(); ++run) {
                const std::uint64_t first = ids.run_ids[index][run];
                for (std::uint64_t k = 0; k < runs[run].count; ++k) keys.push_back(order.key(first + k));
            }
            const std::uint64_t size = keys.size();
            result.sizes[index] = size;
            // Only the leading features are ever read: select them, then order just those.
            const std::uint64_t kept = similarity ? joined_prefix_length(size, *similarity) : size;
            const auto end = keys.begin() + static_cast<std::ptrdiff_t>(kept);
            if (kept < size) std::nth_element(keys.begin(), end, keys.end(), order);
            std::sort(keys.begin(), end, order);
            record.reserve(kept);
            for (auto key = keys.begin(); key != end; ++key) record.push_back(order.id(*key));
            return record;
        });
    result.feature_count = ids.feature_count();
    return result;
}

}  // namespace

OrderedFeatures ordered_features(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                                 std::uint64_t minimum_tokens) {
    return order_features(lists, prints, minimum_tokens, std::nullopt);
}

OrderedFeatures joined_features(std::span<const TokenIds> lists, std::span<const Fingerprint> prints,
                                std::uint64_t minimum_tokens, std::uint64_t similarity) {
    return order_features(lists, prints, minimum_tokens, similarity);
}

}  // namespace varkle::similarity
