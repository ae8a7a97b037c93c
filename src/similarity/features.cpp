#include "similarity/features.hpp"

#include <algorithm>

#include "parallel/ordered_map.hpp"
#include "similarity/shingle_key.hpp"
#include "similarity/shingle_table.hpp"
#include "similarity/threshold.hpp"

namespace varkle::similarity {
namespace {

constexpr std::uint64_t PACKED_LIMIT = std::uint64_t{1} << 32;

// Lists are prepared in chunks of about this many tokens, each on its own core. The chunks' shingles are united
// in key order, so the ids are those of the whole set of lists whatever the chunks and threads.
// A chunk's runs then take a few MiB, which come as huge pages.
constexpr std::uint64_t CHUNK_TOKENS = std::uint64_t{1} << 17;

bool qualifies(const TokenIds& list, std::uint64_t minimum_tokens) {
    return static_cast<std::uint64_t>(list.size()) >= minimum_tokens;
}

// Contiguous runs of list indices, [bounds[c], bounds[c + 1]), with about CHUNK_TOKENS qualifying tokens each.
std::vector<std::size_t> chunk_bounds(std::span<const TokenIds> lists, std::uint64_t minimum_tokens) {
    std::vector<std::size_t> bounds{0};
    std::uint64_t tokens = 0;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        if (qualifies(lists[index], minimum_tokens)) tokens += lists[index].size();
        if (tokens >= CHUNK_TOKENS) {
            bounds.push_back(index + 1);
            tokens = 0;
        }
    }
    if (bounds.back() != lists.size()) bounds.push_back(lists.size());
    return bounds;
}

// The distinct shingles of one chunk, each with the highest count a list of the chunk gives it, and per local
// (shingle, k) below that count how many of the chunk's lists hold it.
struct ChunkShingles {
    std::vector<ShingleKey> keys;           // by local index, in first-seen order
    std::vector<std::uint32_t> counts;      // per local index: the highest count
    std::vector<std::uint64_t> firsts;      // per local index: where its holders start
    std::vector<std::uint64_t> holders;     // per local (shingle, k)
    std::vector<std::uint64_t> global_ids;  // per local index: the id of (shingle, 0) over all lists
};

// The fingerprints of one chunk's qualifying lists and their distinct shingles; each run id holds the run's
// local index until the numbering is known.
ChunkShingles fingerprint_chunk(std::span<const TokenIds> lists, std::uint64_t minimum_tokens, std::uint32_t chunk,
                                std::size_t begin, std::size_t end, PreparedLists& prepared) {
    PreparedChunk& block = prepared.chunks[chunk];
    // A list has at most one run per window: room for them all spares the copies of growing.
    std::uint64_t windows = 0;
    for (std::size_t index = begin; index < end; ++index)
        if (qualifies(lists[index], minimum_tokens) && lists[index].size() >= SHINGLE_WIDTH)
            windows += lists[index].size() - (SHINGLE_WIDTH - 1);
    block.runs.reserve(windows);
    WindowBuffers buffers;
    for (std::size_t index = begin; index < end; ++index) {
        PreparedList& list = prepared.lists[index];
        list.chunk = chunk;
        list.first_run = block.runs.size();
        if (!qualifies(lists[index], minimum_tokens)) continue;
        list.size = append_runs(lists[index], buffers, block.runs);
        list.run_count = static_cast<std::uint32_t>(block.runs.size() - list.first_run);
    }

    ChunkShingles shingles;
    ShingleTable table;
    block.run_ids.resize(block.runs.size());
    for (std::size_t run = 0; run < block.runs.size(); ++run) {
        const std::uint32_t local = table.index(pack(block.runs[run].shingle));
        if (local == shingles.counts.size()) shingles.counts.push_back(0);
        shingles.counts[local] = std::max(shingles.counts[local], block.runs[run].count);
        block.run_ids[run] = local;
    }
    shingles.keys = table.keys();
    shingles.firsts.reserve(shingles.counts.size());
    std::uint64_t features = 0;
    for (std::uint32_t count : shingles.counts) {
        shingles.firsts.push_back(features);
        features += count;
    }
    // A list holds (s, k) exactly when its count of s exceeds k.
    shingles.holders.assign(features, 0);
    for (std::size_t run = 0; run < block.runs.size(); ++run) {
        std::uint64_t* holders = shingles.holders.data() + shingles.firsts[block.run_ids[run]];
        for (std::uint32_t k = 0; k < block.runs[run].count; ++k) ++holders[k];
    }
    return shingles;
}

// Numbers the features: every distinct shingle once, ascending, and (s, 0) of each after the features of the
// shingles before it, as many as the highest count any list gives it. Run ids and frequencies follow.
void number_features(std::vector<ChunkShingles>& chunks, bool with_map, PreparedLists& prepared) {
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

    parallel::for_each_index(chunks.size(), [&](std::size_t chunk) {
        ChunkShingles& shingles = chunks[chunk];
        shingles.global_ids.reserve(shingles.keys.size());
        for (ShingleKey key : shingles.keys) {
            const auto found = std::lower_bound(keys.begin(), keys.end(), key);
            shingles.global_ids.push_back(first_ids[static_cast<std::size_t>(found - keys.begin())]);
        }
        for (std::uint64_t& run_id : prepared.chunks[chunk].run_ids) run_id = shingles.global_ids[run_id];
    });
    prepared.frequencies.assign(total, 0);
    for (const ChunkShingles& chunk : chunks)
        for (std::size_t local = 0; local < chunk.keys.size(); ++local)
            for (std::uint32_t k = 0; k < chunk.counts[local]; ++k)
                prepared.frequencies[chunk.global_ids[local] + k] += chunk.holders[chunk.firsts[local] + k];

    if (!with_map) return;
    prepared.shingles.reserve(keys.size());
    for (ShingleKey key : keys) prepared.shingles.push_back(unpack(key));
    prepared.first_ids = std::move(first_ids);
}

// The (frequency, id) order, decided by one integer comparison where the pair packs.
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

// The records of one chunk's lists: each list's features by (frequency, id), as many as are kept.
void order_chunk(std::uint32_t chunk, std::size_t begin, std::size_t end, std::optional<std::uint64_t> similarity,
                 const OrderKeys& order, PreparedLists& prepared) {
    PreparedChunk& block = prepared.chunks[chunk];
    auto kept_of = [&](std::uint64_t size) { return similarity ? joined_prefix_length(size, *similarity) : size; };
    std::uint64_t kept_total = 0;
    for (std::size_t index = begin; index < end; ++index) kept_total += kept_of(prepared.lists[index].size);
    block.records.reserve(kept_total);
    std::vector<std::uint64_t> keys;
    for (std::size_t index = begin; index < end; ++index) {
        PreparedList& list = prepared.lists[index];
        list.first_record = block.records.size();
        if (list.size == 0) continue;
        keys.clear();
        for (std::uint64_t run = list.first_run; run < list.first_run + list.run_count; ++run) {
            const std::uint64_t first = block.run_ids[run];
            for (std::uint64_t k = 0; k < block.runs[run].count; ++k) keys.push_back(order.key(first + k));
        }
        // Only the leading features are ever read: select them, then order just those.
        const std::uint64_t kept = kept_of(list.size);
        const auto last = keys.begin() + static_cast<std::ptrdiff_t>(kept);
        if (kept < list.size) std::nth_element(keys.begin(), last, keys.end(), order);
        std::sort(keys.begin(), last, order);
        for (auto key = keys.begin(); key != last; ++key) block.records.push_back(order.id(*key));
        list.record_length = kept;
    }
}

}  // namespace

FingerprintView PreparedLists::fingerprint(std::size_t list) const {
    const PreparedList& entry = lists[list];
    return {{chunks[entry.chunk].runs.data() + entry.first_run, entry.run_count}, entry.size};
}

std::span<const std::uint64_t> PreparedLists::record(std::size_t list) const {
    const PreparedList& entry = lists[list];
    return {chunks[entry.chunk].records.data() + entry.first_record, entry.record_length};
}

std::span<const std::uint64_t> PreparedLists::run_ids(std::size_t list) const {
    const PreparedList& entry = lists[list];
    return {chunks[entry.chunk].run_ids.data() + entry.first_run, entry.run_count};
}

PreparedLists prepare_lists(std::span<const TokenIds> lists, const Preparation& preparation) {
    const std::vector<std::size_t> bounds = chunk_bounds(lists, preparation.minimum_tokens);
    const std::size_t chunk_count = bounds.size() - 1;
    PreparedLists prepared;
    prepared.lists.resize(lists.size());
    prepared.chunks.resize(chunk_count);
    std::vector<ChunkShingles> shingles = parallel::ordered_map<ChunkShingles>(
        parallel::Positions{chunk_count}, [] { return 0; },
        [&](int, std::size_t chunk) {
            return fingerprint_chunk(lists, preparation.minimum_tokens, static_cast<std::uint32_t>(chunk),
                                     bounds[chunk], bounds[chunk + 1], prepared);
        });
    number_features(shingles, preparation.with_map, prepared);
    shingles = {};

    // With ids and frequencies below 2^32 (always, short of billions of windows), (frequency, id) packs into one
    // integer that sorts like the pair, so the sort compares plain integers instead of looking frequencies up.
    const OrderKeys order{prepared.frequencies,
                          prepared.feature_count() <= PACKED_LIMIT && lists.size() < PACKED_LIMIT};
    parallel::for_each_index(chunk_count, [&](std::size_t chunk) {
        order_chunk(static_cast<std::uint32_t>(chunk), bounds[chunk], bounds[chunk + 1], preparation.similarity,
                    order, prepared);
        if (!preparation.with_map) prepared.chunks[chunk].run_ids = {};
    });
    return prepared;
}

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

FeatureIds feature_ids(std::span<const TokenIds> lists, std::uint64_t minimum_tokens) {
    PreparedLists prepared = prepare_lists(lists, {minimum_tokens, std::nullopt, true});
    FeatureIds ids;
    ids.shingles = std::move(prepared.shingles);
    ids.first_ids = std::move(prepared.first_ids);
    ids.frequencies = std::move(prepared.frequencies);
    for (std::size_t list = 0; list < lists.size(); ++list) {
        const auto run_ids = prepared.run_ids(list);
        ids.run_ids.emplace_back(run_ids.begin(), run_ids.end());
    }
    return ids;
}

namespace {

OrderedFeatures spelled_out(std::span<const TokenIds> lists, const Preparation& preparation) {
    const PreparedLists prepared = prepare_lists(lists, preparation);
    OrderedFeatures result;
    for (std::size_t list = 0; list < lists.size(); ++list) {
        const auto record = prepared.record(list);
        result.records.emplace_back(record.begin(), record.end());
        result.sizes.push_back(prepared.size(list));
    }
    result.feature_count = prepared.feature_count();
    return result;
}

}  // namespace

OrderedFeatures ordered_features(std::span<const TokenIds> lists, std::uint64_t minimum_tokens) {
    return spelled_out(lists, {minimum_tokens, std::nullopt, false});
}

OrderedFeatures joined_features(std::span<const TokenIds> lists, std::uint64_t minimum_tokens,
                                std::uint64_t similarity) {
    return spelled_out(lists, {minimum_tokens, similarity, false});
}

}  // namespace varkle::similarity
