#pragma once
// Many short lists of small 32-bit keys (window keys of short ids, ranks of features) sort faster a byte a pass
// than by comparisons, which spend most of their time on mispredicted branches.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varkle::similarity {

// Below this many keys a comparison sort beats the fixed cost of the passes' counts.
inline constexpr std::size_t RADIX_SORT_MINIMUM = 64;

// Sorts fewer than 2^32 keys, each below 2^bits, least significant byte first: only the bytes below `bits` are
// counted, and those that all keys share are skipped. The sorted keys end in `keys` or in `spare`, whichever the
// result points to.
const std::uint32_t* radix_sorted(std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& spare, unsigned bits);

}  // namespace varkle::similarity
