#include "similarity/fingerprints.hpp"

#include <algorithm>

#include "parallel/ordered_map.hpp"
#include "similarity/shingle_key.hpp"
#include "sys/large_memory.hpp"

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

// Sorted windows to runs of equal shingles, appended to `runs`, which is grown exactly once.
template <typename Key, unsigned BITS, typename Runs>
std::uint64_t windows_to_runs(const TokenIds& list, std::vector<Key>& keys, Runs& runs) {
    using Keys = WindowKeys<Key, BITS>;
    const std::uint32_t* ids = list.data();
    const std::size_t count = list.size() - (SHINGLE_WIDTH - 1);
    keys.resize(count);
    for (std::size_t p = 0; p < count; ++p) keys[p] = Keys::pack(ids + p);
    std::sort(keys.begin(), keys.end());
    std::size_t distinct = 1;
    for (std::size_t i = 1; i < count; ++i) distinct += keys[i] != keys[i - 1] ? 1 : 0;
    if (runs.capacity() < runs.size() + distinct) runs.reserve(std::max(runs.size() + distinct, 2 * runs.capacity()));
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && keys[i] == keys[i - 1]) {
            ++runs.back().count;
        } else {
            runs.push_back({Keys::unpack(keys[i]), 1});
        }
    }
    return count;
}

}  // namespace

template <typename Runs>
std::uint64_t append_runs(const TokenIds& list, WindowBuffers& buffers, Runs& runs) {
    if (list.size() < SHINGLE_WIDTH) return 0;
    const std::uint32_t largest = *std::max_element(list.begin(), list.end());
    if (largest < (1u << 8)) return windows_to_runs<std::uint32_t, 8>(list, buffers.narrow, runs);
    if (largest < (1u << 16)) return windows_to_runs<std::uint64_t, 16>(list, buffers.medium, runs);
    return windows_to_runs<ShingleKey, 32>(list, buffers.wide, runs);
}

template std::uint64_t append_runs(const TokenIds&, WindowBuffers&, std::vector<ShingleCount>&);
template std::uint64_t append_runs(const TokenIds&, WindowBuffers&,
                                   std::vector<ShingleCount, sys::LargeAllocator<ShingleCount>>&);

std::vector<Fingerprint> fingerprints(std::span<const TokenIds> lists) {
    return parallel::ordered_map<Fingerprint>(
        lists, [] { return WindowBuffers{}; },
        [](WindowBuffers& buffers, const TokenIds& list) {
            Fingerprint print;
            print.size = append_runs(list, buffers, print.runs);
            return print;
        });
}

}  // namespace varkle::similarity
