/*
 * Sorts 32-bit keys by least-significant-byte passes that bounce between the caller's two buffers.
 * radix_sorted picks how many byte digits `bits` needs, and sorted_by_digits counts every digit in
 * one sweep and then skips the bytes that all keys share.
 */
#include "similarity/radix_sort.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace varkle::similarity {
namespace {

// Counting the digits of every key in one sweep; with the digit count fixed the loop unrolls.
template <unsigned DIGITS>
const std::uint32_t* sorted_by_digits(std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& spare,
                                      unsigned bits) {
    // All histograms come from the unsorted keys, because the passes only permute them.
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
        // When the first key's byte value holds every key, the pass would not move anything, so
        // `from` stays as it is.
        if (slots[(from[0] >> shift) & 0xFF] == count) continue;
        // The top digit takes only the values below 2^bits.
        const unsigned width = std::min(8u, bits - shift);
        std::uint32_t next = 0;
        // Turns the counts into start slots: the counts 2, 0, 3 become starts 0, 2, 2.
        for (unsigned value = 0; value < (1u << width); ++value) next += std::exchange(slots[value], next);
        for (std::size_t i = 0; i < count; ++i) to[slots[(from[i] >> shift) & 0xFF]++] = from[i];
        // After an even number of passes the result is back in `keys`, and after an odd number it
        // is in `spare`.
        std::swap(from, to);
    }
    return from;
}

}  // namespace

const std::uint32_t* radix_sorted(std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& spare, unsigned bits) {
    // With bits == 0 every key is 0, so no pass is needed.
    if (keys.empty() || bits == 0) return keys.data();
    // This is the number of byte digits, rounded up: bits = 20 gives 3 digits. Above 24 bits all
    // four are used, with bits clamped to 32.
    switch ((std::min(bits, 32u) + 7) / 8) {
        case 1: return sorted_by_digits<1>(keys, spare, bits);
        case 2: return sorted_by_digits<2>(keys, spare, bits);
        case 3: return sorted_by_digits<3>(keys, spare, bits);
        default: return sorted_by_digits<4>(keys, spare, 32);
    }
}

}  // namespace varkle::similarity
