#include "similarity/features.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <type_traits>

#include "parallel/ordered_map.hpp"
#include "similarity/radix_sort.hpp"
#include "similarity/shingle_key.hpp"
#include "similarity/shingle_table.hpp"
#include "similarity/threshold.hpp"

namespace varkle::similarity {
namespace {

constexpr std::uint64_t RANKED_LIMIT = std::uint64_t{1} << 32;
// A join has at most one feature per window, and every count of features or of their postings fits below this.
constexpr std::uint64_t NARROW_ID_LIMIT = std::uint64_t{1} << 32;

// Lists are prepared in chunks, each on its own core: about CHUNK_COUNT of them, each of at least the smallest
// and at most the largest token count below. The chunks' shingles are united in key order, so the ids are those
// of the whole set of lists whatever the chunks and threads.
constexpr std::uint64_t CHUNK_COUNT = 64;
constexpr std::uint64_t SMALLEST_CHUNK_TOKENS = std::uint64_t{1} << 14;
constexpr std::uint64_t LARGEST_CHUNK_TOKENS = std::uint64_t{1} << 17;  // its runs then take a few MiB

bool qualifies(std::size_t tokens, std::uint64_t minimum_tokens) {
    return static_cast<std::uint64_t>(tokens) >= minimum_tokens;
}

std::uint64_t window_count(std::size_t tokens) { return tokens >= SHINGLE_WIDTH ? tokens - (SHINGLE_WIDTH - 1) : 0; }

// Contiguous runs of list indices, [bounds[c], bounds[c + 1]), with about equal qualifying token counts; chunk c
// writes its runs from regions[c], with room for one per window of its qualifying lists.
struct Chunking {
    std::vector<std::size_t> bounds{0};
    std::vector<std::uint64_t> regions{0};

    std::size_t count() const { return bounds.size() - 1; }
};

Chunking chunking(const CodedLists& lists, std::uint64_t minimum_tokens) {
    std::uint64_t total = 0;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        const std::size_t tokens = lists.list_size(index);
        total += qualifies(tokens, minimum_tokens) ? tokens : 0;
    }
    const std::uint64_t chunk_tokens = std::clamp(total / CHUNK_COUNT, SMALLEST_CHUNK_TOKENS, LARGEST_CHUNK_TOKENS);
    Chunking chunks;
    std::uint64_t tokens = 0;
    std::uint64_t windows = 0;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        if (qualifies(lists.list_size(index), minimum_tokens)) {
            tokens += lists.list_size(index);
            windows += window_count(lists.list_size(index));
        }
        if (tokens >= chunk_tokens || index + 1 == lists.size()) {
            chunks.bounds.push_back(index + 1);
            chunks.regions.push_back(windows);
            tokens = 0;
        }
    }
    return chunks;
}

// The distinct shingles of one chunk, each with the highest count a list of the chunk gives it, and per local
// (shingle, k) below that count how many of the chunk's lists hold it.
struct ChunkShingles {
    std::uint64_t first_run = 0;            // the chunk's runs: [first_run, end_run)
    std::uint64_t end_run = 0;
    std::vector<ShingleKey> keys;           // by local index, in first-seen order
    std::vector<std::uint32_t> counts;      // per local index: the highest count
    std::vector<std::uint64_t> firsts;      // per local index: where its holders start
    std::vector<std::uint64_t> holders;     // per local (shingle, k)
    std::vector<std::uint64_t> global_ids;  // per local index: the id of (shingle, 0) over all lists
};

// Reusable room for one chunk's lists: their ids, their windows, and their runs of shingles until they are
// numbered.
struct ChunkBuffers {
    std::vector<std::uint32_t> ids;
    WindowBuffers windows;
    std::vector<ShingleCount> runs;
};

// The fingerprints of one chunk's qualifying lists and their distinct shingles; each run id holds the run's
// local index until the numbering is known.
template <typename Id>
ChunkShingles fingerprint_chunk(const CodedLists& lists, std::uint64_t minimum_tokens, const Chunking& chunks,
                                std::size_t chunk, ChunkBuffers& buffers, PreparedLists<Id>& prepared) {
    ChunkShingles shingles;
    shingles.first_run = chunks.regions[chunk];
    const std::uint64_t slots = chunks.regions[chunk + 1] - chunks.regions[chunk];
    if (buffers.runs.size() < slots) buffers.runs.resize(slots);
    std::uint64_t written_runs = 0;
    for (std::size_t index = chunks.bounds[chunk]; index < chunks.bounds[chunk + 1]; ++index) {
        PreparedList& list = prepared.lists[index];
        list.first_run = shingles.first_run + written_runs;
        if (!qualifies(lists.list_size(index), minimum_tokens)) continue;
        const ListRuns written =
            write_runs(lists.ids(index, buffers.ids), buffers.windows, buffers.runs.data() + written_runs);
        list.size = written.windows;
        list.run_count = written.runs;
        written_runs += written.runs;
    }
    shingles.end_run = shingles.first_run + written_runs;

    // Only the runs' local indices and counts are kept: the shingles themselves stay in the chunk's table.
    ShingleTable table;
    for (std::uint64_t run = 0; run < written_runs; ++run) {
        const ShingleCount& counted = buffers.runs[run];
        const std::uint32_t local = table.index(pack(counted.shingle));
        if (local == shingles.counts.size()) shingles.counts.push_back(0);
        shingles.counts[local] = std::max(shingles.counts[local], counted.count);
        prepared.run_ids[shingles.first_run + run] = local;
        prepared.run_counts[shingles.first_run + run] = counted.count;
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
    for (std::uint64_t run = shingles.first_run; run < shingles.end_run; ++run) {
        std::uint64_t* holders = shingles.holders.data() + shingles.firsts[prepared.run_ids[run]];
        for (std::uint32_t k = 0; k < prepared.run_counts[run]; ++k) ++holders[k];
    }
    return shingles;
}

// Numbers the features: every distinct shingle once, ascending, and (s, 0) of each after the features of the
// shingles before it, as many as the highest count any list gives it. Run ids and frequencies follow.
template <typename Id>
void number_features(std::vector<ChunkShingles>& chunks, bool with_map, PreparedLists<Id>& prepared) {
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
        for (std::uint64_t run = shingles.first_run; run < shingles.end_run; ++run)
            prepared.run_ids[run] = static_cast<Id>(shingles.global_ids[prepared.run_ids[run]]);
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

// Features take their place in the (frequency, id) order once, for all lists: ids in ascending order into one
// bucket per frequency. A list's features then sort as small ranks, below the feature count.
struct FeatureRanks {
    std::vector<std::uint32_t> ranks;     // by feature id
    std::vector<std::uint32_t> features;  // by rank: the feature id
};

FeatureRanks feature_ranks(const std::vector<std::uint64_t>& frequencies) {
    const std::uint64_t highest =
        frequencies.empty() ? 0 : *std::max_element(frequencies.begin(), frequencies.end());
    std::vector<std::uint64_t> next(highest + 1, 0);  // per frequency: the next rank of its bucket
    for (const std::uint64_t frequency : frequencies)
        if (frequency < highest) ++next[frequency + 1];
    for (std::uint64_t frequency = 1; frequency <= highest; ++frequency) next[frequency] += next[frequency - 1];
    FeatureRanks ranked{std::vector<std::uint32_t>(frequencies.size()), std::vector<std::uint32_t>(frequencies.size())};
    for (std::uint64_t id = 0; id < frequencies.size(); ++id) {
        const std::uint64_t rank = next[frequencies[id]]++;
        ranked.ranks[id] = static_cast<std::uint32_t>(rank);
        ranked.features[rank] = static_cast<std::uint32_t>(id);
    }
    return ranked;
}

// The features of one list: each run's (shingle, 0), (shingle, 1), ... as `key(id)`.
template <typename Id, typename Key, typename KeyOf>
void list_keys(const PreparedList& list, const PreparedLists<Id>& prepared, KeyOf key, std::vector<Key>& keys) {
    // A list has one feature per window: sized once, filled without a check per key.
    keys.resize(list.size);
    Key* out = keys.data();
    for (std::uint64_t run = list.first_run; run < list.first_run + list.run_count; ++run) {
        const std::uint64_t first = prepared.run_ids[run];
        for (std::uint64_t k = 0; k < prepared.run_counts[run]; ++k) *out++ = key(first + k);
    }
}

// Only the leading features of a record are ever read: select them, then order just those.
template <typename Key, typename Less = std::less<>>
void sort_leading(std::vector<Key>& keys, std::uint64_t leading, Less less = {}) {
    const auto last = keys.begin() + static_cast<std::ptrdiff_t>(leading);
    if (leading < keys.size()) std::nth_element(keys.begin(), last, keys.end(), less);
    std::sort(keys.begin(), last, less);
}

// Drops the keys that cannot be among the `leading` smallest (at least one): those whose top byte (of `bits`) is
// above that of the leading-th smallest, found with one count of the top bytes. A record keeps a fifth or so of
// its features, so most keys go before the sort.
void keep_leading_candidates(std::vector<std::uint32_t>& keys, std::uint64_t leading, unsigned bits) {
    const unsigned shift = bits > 8 ? bits - 8 : 0;
    std::array<std::uint32_t, 256> counts{};
    for (const std::uint32_t key : keys) ++counts[key >> shift];
    std::uint64_t below = 0;
    std::uint32_t bound = 0;
    while (below + counts[bound] < leading) below += counts[bound++];
    std::size_t kept = 0;
    for (const std::uint32_t key : keys)
        if ((key >> shift) <= bound) keys[kept++] = key;
    keys.resize(kept);
}

// The records of one chunk's lists: each list's features by (frequency, id), as many as were kept.
template <typename Id>
void order_chunk(std::size_t begin, std::size_t end, const FeatureRanks& ranked, PreparedLists<Id>& prepared) {
    std::vector<std::uint32_t> keys;
    std::vector<std::uint32_t> spare;
    const auto rank_bits = static_cast<unsigned>(std::bit_width(ranked.features.size()));
    for (std::size_t index = begin; index < end; ++index) {
        const PreparedList& list = prepared.lists[index];
        if (list.size == 0) continue;
        list_keys(list, prepared, [&ranked](std::uint64_t id) { return ranked.ranks[id]; }, keys);
        if (list.record_length < keys.size()) keep_leading_candidates(keys, list.record_length, rank_bits);
        const std::uint32_t* sorted = keys.data();
        if (keys.size() >= RADIX_SORT_MINIMUM) sorted = radix_sorted(keys, spare, rank_bits);
        else
            sort_leading(keys, list.record_length);
        Id* record = prepared.records.get() + list.first_record;
        for (std::uint64_t i = 0; i < list.record_length; ++i) record[i] = ranked.features[sorted[i]];
    }
}

// The same with ids too many for ranks of 32 bits: ids compared by their frequencies.
void order_chunk_by_frequency(std::size_t begin, std::size_t end, PreparedLists<std::uint64_t>& prepared) {
    const std::vector<std::uint64_t>& frequency = prepared.frequencies;
    const auto less = [&frequency](std::uint64_t a, std::uint64_t b) {
        return frequency[a] != frequency[b] ? frequency[a] < frequency[b] : a < b;
    };
    std::vector<std::uint64_t> keys;
    for (std::size_t index = begin; index < end; ++index) {
        const PreparedList& list = prepared.lists[index];
        if (list.size == 0) continue;
        list_keys(list, prepared, [](std::uint64_t id) { return id; }, keys);
        sort_leading(keys, list.record_length, less);
        std::copy_n(keys.begin(), list.record_length, prepared.records.get() + list.first_record);
    }
}

// The whole preparation, kept out of the exported template so that its steps may use this file's types.
template <typename Id>
PreparedLists<Id> prepare(const CodedLists& lists, const Preparation& preparation) {
    const Chunking chunks = chunking(lists, preparation.minimum_tokens);
    PreparedLists<Id> prepared;
    prepared.lists.resize(lists.size());
    prepared.run_ids = sys::LargeArray<Id>(chunks.regions.back());
    prepared.run_counts = sys::LargeArray<std::uint32_t>(chunks.regions.back());
    std::vector<ChunkShingles> shingles = parallel::ordered_map<ChunkShingles>(
        parallel::Positions{chunks.count()}, [] { return ChunkBuffers{}; },
        [&](ChunkBuffers& buffers, std::size_t chunk) {
            return fingerprint_chunk(lists, preparation.minimum_tokens, chunks, chunk, buffers, prepared);
        });
    number_features(shingles, preparation.with_map, prepared);
    shingles = {};

    std::uint64_t kept = 0;
    for (PreparedList& list : prepared.lists) {
        list.first_record = kept;
        list.record_length = preparation.similarity ? joined_prefix_length(list.size, *preparation.similarity)
                                                    : list.size;
        kept += list.record_length;
    }
    prepared.records = sys::LargeArray<Id>(kept);
    // Ranks take 32 bits short of billions of distinct features, which only wide ids can number.
    if constexpr (std::is_same_v<Id, std::uint64_t>) {
        if (prepared.feature_count() >= RANKED_LIMIT) {
            parallel::for_each_index(chunks.count(), [&](std::size_t chunk) {
                order_chunk_by_frequency(chunks.bounds[chunk], chunks.bounds[chunk + 1], prepared);
            });
            return prepared;
        }
    }
    const FeatureRanks ranked = feature_ranks(prepared.frequencies);
    parallel::for_each_index(chunks.count(), [&](std::size_t chunk) {
        order_chunk(chunks.bounds[chunk], chunks.bounds[chunk + 1], ranked, prepared);
    });
    return prepared;
}

}  // namespace

template <typename Id>
PreparedLists<Id> prepare_lists(const CodedLists& lists, const Preparation& preparation) {
    return prepare<Id>(lists, preparation);
}

template PreparedLists<std::uint32_t> prepare_lists(const CodedLists&, const Preparation&);
template PreparedLists<std::uint64_t> prepare_lists(const CodedLists&, const Preparation&);

bool narrow_ids_fit(const CodedLists& lists, std::uint64_t minimum_tokens) {
    std::uint64_t windows = 0;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        const std::size_t tokens = lists.list_size(index);
        windows += qualifies(tokens, minimum_tokens) ? window_count(tokens) : 0;
    }
    return windows < NARROW_ID_LIMIT;
}

}  // namespace varkle::similarity
