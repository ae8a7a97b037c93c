#include "similarity/fingerprints.hpp"

#include <algorithm>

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

// Sorted windows to runs of equal shingles, reserved exactly: the runs never grow nor need shrinking.
template <typename Key, unsigned BITS>
Fingerprint windows_to_runs(const TokenIds& list, std::vector<Key>& keys) {
    using Keys = WindowKeys<Key, BITS>;
    const std::uint32_t* ids = list.data();
    const std::size_t count = list.size() - (SHINGLE_WIDTH - 1);
    keys.resize(count);
    for (std::size_t p = 0; p < count; ++p) keys[p] = Keys::pack(ids + p);
    std::sort(keys.begin(), keys.end());
    std::size_t distinct = 1;
    for (std::size_t i = 1; i < count; ++i) distinct += keys[i] != keys[i - 1] ? 1 : 0;
    Fingerprint print;
    print.runs.reserve(distinct);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && keys[i] == keys[i - 1]) {
            ++print.runs.back().count;
        } else {
            print.runs.push_back({Keys::unpack(keys[i]), 1});
        }
    }
    print.size = count;
    return print;
}

// One buffer of windows for each key width.
struct WindowBuffers {
    std::vector<std::uint32_t> narrow;
    std::vector<std::uint64_t> medium;
    std::vector<ShingleKey> wide;
};

}  // namespace

std::vector<Fingerprint> fingerprints(std::span<const TokenIds> lists) {
    // Each list on its own, on every core; a unit of work reuses its window buffers.
    return parallel::ordered_map<Fingerprint>(
        lists, [] { return WindowBuffers{}; },
        [](WindowBuffers& buffers, const TokenIds& list) {
            if (list.size() < SHINGLE_WIDTH) return Fingerprint{};
            const std::uint32_t largest = *std::max_element(list.begin(), list.end());
            if (largest < (1u << 8)) return windows_to_runs<std::uint32_t, 8>(list, buffers.narrow);
            if (largest < (1u << 16)) return windows_to_runs<std::uint64_t, 16>(list, buffers.medium);
            return windows_to_runs<ShingleKey, 32>(list, buffers.wide);
        });
}

}  // namespace varkle::similarity
