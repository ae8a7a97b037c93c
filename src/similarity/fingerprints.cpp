#include "similarity/fingerprints.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "parallel/ordered_map.hpp"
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

// Below this many windows a comparison sort beats the fixed cost of the radix passes' counts.
constexpr std::size_t RADIX_SORT_WINDOWS = 64;

// Sorts 32-bit keys a byte a pass, least significant first, skipping the bytes that all keys share; the keys
// end in `keys` or `spare`, whichever the result points to. Comparison sorts of these short keys spend most of
// their time on mispredicted branches; the passes have none.
const std::uint32_t* radix_sorted(std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& spare) {
    constexpr unsigned DIGITS = 4;
    std::array<std::array<std::uint32_t, 256>, DIGITS> counts{};
    for (const std::uint32_t key : keys)
        for (unsigned digit = 0; digit < DIGITS; ++digit) ++counts[digit][(key >> (8 * digit)) & 0xFF];
    spare.resize(keys.size());
    std::uint32_t* from = keys.data();
    std::uint32_t* to = spare.data();
    const std::size_t count = keys.size();
    for (unsigned digit = 0; digit < DIGITS; ++digit) {
        const unsigned shift = 8 * digit;
        std::array<std::uint32_t, 256>& slots = counts[digit];
        if (slots[(from[0] >> shift) & 0xFF] == count) continue;
        std::uint32_t next = 0;
        for (std::uint32_t& slot : slots) next += std::exchange(slot, next);
        for (std::size_t i = 0; i < count; ++i) to[slots[(from[i] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

ListRuns narrow_windows_to_runs(const TokenIds& list, WindowBuffers& buffers, ShingleCount* out) {
    const std::size_t windows = list.size() - (SHINGLE_WIDTH - 1);
    if (windows < RADIX_SORT_WINDOWS || windows > std::numeric_limits<std::uint32_t>::max())  // counted in 32 bits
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
