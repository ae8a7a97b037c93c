#pragma once
// Sorting many shingles is the bulk of the fingerprint work; packed into one 128-bit integer that sorts like
// the four ids, a shingle compares in one step. Packing needs every token id below 2^32.

#include <cstdint>

#include "similarity/fingerprints.hpp"

namespace varkle::similarity {

__extension__ using ShingleKey = unsigned __int128;

inline constexpr std::uint64_t PACKABLE_TOKEN_IDS = std::uint64_t{1} << 32;

inline ShingleKey pack(const Shingle& shingle) {
    return (ShingleKey{(shingle[0] << 32) | shingle[1]} << 64) | ((shingle[2] << 32) | shingle[3]);
}

inline Shingle unpack(ShingleKey key) {
    const auto high = static_cast<std::uint64_t>(key >> 64);
    const auto low = static_cast<std::uint64_t>(key);
    return {high >> 32, high & 0xffffffffu, low >> 32, low & 0xffffffffu};
}

}  // namespace varkle::similarity
