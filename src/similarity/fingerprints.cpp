#include "similarity/fingerprints.hpp"

#include <algorithm>
#include <limits>

#include "parallel/ordered_map.hpp"
#include "similarity/radix_sort.hpp"
#include "similarity/shingle_key.hpp"

namespace varkle::similarity {
namespace {

// Windows packed `BITS` bits an id into one integer that sorts like the four ids: normalised token texts are
// few, so most lists pack into 32 or 64 bits and sort far faster than as 128-bit keys.
template <typename Key, unsigned BITS>
struct WindowKeys {
    static Key pack(const std::uint32_t* ids) {
        return (((((Key{ids[0]} << BITS) | ids[1]) << BITS) | ids[2]) << BITS) | ids[3];
    }
    static Shingle unpack(Key key) {
        const Key mask = (Key{1} << BITS) - 1;
        return {static_cast<std::uint32_t>(key >> (3 * BITS)), static_cast<std::uint32_t>((key >> (2 * BITS)) & mask),
                static_cast<std::uint32_t>((key >> BITS) & mask), static_cast<std::uint32_t>(key & mask)};
    }
};

// Sorted keys to runs of equal shingles.
template <typename Key, unsigned BITS>
std::uint64_t keys_to_runs(const Key* keys, std::size_t count, ShingleCount* out) {
    std::size_t runs = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && keys[i] == keys[i - 1]) {
            ++out[runs - 1].count;
        } else {
            out[runs++] = {WindowKeys<Key, BITS>::unpack(keys[i]), 1};
        }
    }
    return runs;
}

template <typename Key, unsigned BITS>
std::size_t pack_windows(const TokenIds& list, std::vector<Key>& keys) {
    const std::size_t count = list.size() - (SHINGLE_WIDTH - 1);
    keys.resize(count);
    for (std::size_t p = 0; p < count; ++p) keys[p] = WindowKeys<Key, BITS>::pack(list.data() + p);
    return count;
}

template <typename Key, unsigned BITS>
ListRuns windows_to_runs(const TokenIds& list, std::vector<Key>& keys, ShingleCount* out) {
    const std::size_t count = pack_windows<Key, BITS>(list, keys);
    std::sort(keys.begin(), keys.end());
    return {count, keys_to_runs<Key, BITS>(keys.data(), count, out)};
}

ListRuns narrow_windows_to_runs(const TokenIds& list, WindowBuffers& buffers, ShingleCount* out) {
    const std::size_t windows = list.size() - (SHINGLE_WIDTH - 1);
    if (windows < RADIX_SORT_MINIMUM || windows > std::numeric_limits<std::uint32_t>::max())
        return windows_to_runs<std::uint32_t, 8>(list, buffers.narrow, out);
    const std::size_t count = pack_windows<std::uint32_t, 8>(list, buffers.narrow);
    return {count, keys_to_runs<std::uint32_t, 8>(radix_sorted(buffers.narrow, buffers.spare), count, out)};
}

}  // namespace

ListRuns write_runs(const TokenIds& list, WindowBuffers& buffers, ShingleCount* out) {
    if (list.size() < SHINGLE_WIDTH) return {};
    const std::uint32_t largest = *std::max_element(list.begin(), list.end());
    if (largest < (1u << 8)) return narrow_windows_to_runs(list, buffers, out);
    if (largest < (1u << 16)) return windows_to_runs<std::uint64_t, 16>(list, buffers.medium, out);
    return windows_to_runs<ShingleKey, 32>(list, buffers.wide, out);
}

std::vector<Fingerprint> fingerprints(std::span<const TokenIds> lists) {
    return parallel::ordered_map<Fingerprint>(
        lists, [] { return WindowBuffers{}; },
        [](WindowBuffers& buffers, const TokenIds& list) {
            Fingerprint print;
            print.runs.resize(list.size() >= SHINGLE_WIDTH ? list.size() - (SHINGLE_WIDTH - 1) : 0);
            const ListRuns written = write_runs(list, buffers, print.runs.data());
            print.runs.resize(written.runs);
            print.runs.shrink_to_fit();
            print.size = written.windows;
            return print;
        });
}

}  // namespace varkle::similarity
