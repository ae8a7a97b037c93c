/*
 * Turns each list of token ids into its fingerprint. Every 4-token window is packed into the
 * narrowest integer that keeps the order of its ids, the keys are sorted, and equal neighbours
 * collapse into (shingle, count) runs. write_runs picks the key width from the list's largest id.
 * fingerprints runs it over all lists on every core, and each worker reuses one WindowBuffers.
 */
#include "similarity/fingerprints.hpp"

#include <algorithm>
#include <bit>
#include <limits>

#include "parallel/ordered_map.hpp"
#include "similarity/radix_sort.hpp"
#include "similarity/shingle_key.hpp"

namespace varkle::similarity {
namespace {

// Windows packed `bits` bits an id into one integer that sorts like the four ids: normalised token texts are
// few, so most lists pack into 32 or 64 bits and sort far faster than as 128-bit keys.
template <typename Key>
struct WindowKeys {
    // Bits per id: a packed key takes 4 * bits, so Key must be at least that wide.
    unsigned bits;

    Key pack(const std::uint32_t* ids) const {
        return (((((Key{ids[0]} << bits) | ids[1]) << bits) | ids[2]) << bits) | ids[3];
    }
    Shingle unpack(Key key) const {
        // For bits = 8 the mask is 0xFF, which isolates one id after each shift.
        const Key mask = (Key{1} << bits) - 1;
        return {static_cast<std::uint32_t>(key >> (3 * bits)), static_cast<std::uint32_t>((key >> (2 * bits)) & mask),
                static_cast<std::uint32_t>((key >> bits) & mask), static_cast<std::uint32_t>(key & mask)};
    }
};

// Sorted keys to runs of equal shingles.
template <typename Key>
std::uint64_t keys_to_runs(WindowKeys<Key> form, const Key* keys, std::size_t count, ShingleCount* out) {
    std::size_t runs = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Sorting puts equal shingles side by side, so one pass counts each. runs - 1 is valid
        // here because i > 0 means a run was opened at i = 0.
        if (i > 0 && keys[i] == keys[i - 1]) {
            ++out[runs - 1].count;
        } else {
            out[runs++] = {form.unpack(keys[i]), 1};
        }
    }
    return runs;
}

template <typename Key>
std::size_t pack_windows(WindowKeys<Key> form, std::span<const std::uint32_t> list, std::vector<Key>& keys) {
    // Needs at least SHINGLE_WIDTH tokens, or the subtraction wraps; write_runs checks this first.
    // For example, 10 tokens give 7 windows.
    const std::size_t count = list.size() - (SHINGLE_WIDTH - 1);
    keys.resize(count);
    for (std::size_t p = 0; p < count; ++p) keys[p] = form.pack(list.data() + p);
    return count;
}

template <typename Key>
ListRuns windows_to_runs(WindowKeys<Key> form, std::span<const std::uint32_t> list, std::vector<Key>& keys,
                         ShingleCount* out) {
    const std::size_t count = pack_windows(form, list, keys);
    std::sort(keys.begin(), keys.end());
    return {count, keys_to_runs(form, keys.data(), count, out)};
}

// Ids below 2^8 take only the bits the largest needs, so that the radix sort skips the bytes above the key.
ListRuns narrow_windows_to_runs(std::span<const std::uint32_t> list, std::uint32_t largest, WindowBuffers& buffers,
                                ShingleCount* out) {
    // The max keeps bits at 1 when every id is 0, so the shifts and mask still work. For example,
    // largest 5 gives bit_width 3 and 12-bit keys.
    const WindowKeys<std::uint32_t> form{std::max(1u, static_cast<unsigned>(std::bit_width(largest)))};
    const std::size_t windows = list.size() - (SHINGLE_WIDTH - 1);
    // Lists too short for the radix sort, or with more windows than 32 bits can count, fall back
    // to std::sort.
    if (windows < RADIX_SORT_MINIMUM || windows > std::numeric_limits<std::uint32_t>::max())
        return windows_to_runs(form, list, buffers.narrow, out);
    const std::size_t count = pack_windows(form, list, buffers.narrow);
    // The radix sort covers only the 4 * bits low bits that a key can use.
    return {count, keys_to_runs(form, radix_sorted(buffers.narrow, buffers.spare, 4 * form.bits), count, out)};
}

}  // namespace

ListRuns write_runs(std::span<const std::uint32_t> list, WindowBuffers& buffers, ShingleCount* out) {
    if (list.size() < SHINGLE_WIDTH) return {};
    const std::uint32_t largest = *std::max_element(list.begin(), list.end());
    if (largest < (1u << 8)) return narrow_windows_to_runs(list, largest, buffers, out);
    // Four ids below 2^16 fit one 64-bit key.
    if (largest < (1u << 16)) return windows_to_runs(WindowKeys<std::uint64_t>{16}, list, buffers.medium, out);
    return windows_to_runs(WindowKeys<ShingleKey>{32}, list, buffers.wide, out);
}

std::vector<Fingerprint> fingerprints(std::span<const TokenIds> lists) {
    return parallel::ordered_map<Fingerprint>(
        lists, [] { return WindowBuffers{}; },
        [](WindowBuffers& buffers, const TokenIds& list) {
            Fingerprint print;
            // write_runs needs room for one run per window; the vector is trimmed to the written
            // runs, and shrink_to_fit releases the rest.
            print.runs.resize(list.size() >= SHINGLE_WIDTH ? list.size() - (SHINGLE_WIDTH - 1) : 0);
            const ListRuns written = write_runs(list, buffers, print.runs.data());
            print.runs.resize(written.runs);
            print.runs.shrink_to_fit();
            print.size = written.windows;
            return print;
        });
}

}  // namespace varkle::similarity
