#include "similarity/radix_sort.hpp"

#include <array>
#include <utility>

namespace varkle::similarity {

const std::uint32_t* radix_sorted(std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& spare) {
    constexpr unsigned DIGITS = 4;
    std::array<std::array<std::uint32_t, 256>, DIGITS> counts{};
    for (const std::uint32_t key : keys)
        for (unsigned digit = 0; digit < DIGITS; ++digit) ++counts[digit][(key >> (8 * digit)) & 0xFF];
    spare.resize(keys.size());
    std::uint32_t* from = keys.data();
    std::uint32_t* to = spare.data();
    const std::size_t count = keys.size();
    for (unsigned digit = 0; digit < DIGITS && count != 0; ++digit) {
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

}  // namespace varkle::similarity
