#pragma once
// Sorting many shingles is the bulk of the fingerprint work; packed into one 128-bit integer that sorts like
// the four ids, a shingle compares in one step.

#include <cstdint>

#include "similarity/fingerprints.hpp"

namespace varkle::similarity {

inline ShingleKey pack(const Shingle& shingle) {
    const std::uint64_t high = (std::uint64_t{shingle[0]} << 32) | shingle[1];
    const std::uint64_t low = (std::uint64_t{shingle[2]} << 32) | shingle[3];
    return (ShingleKey{high} << 64) | low;
}

inline Shingle unpack(ShingleKey key) {
    const auto high = static_cast<std::uint64_t>(key >> 64);
    const auto low = static_cast<std::uint64_t>(key);
    return {static_cast<std::uint32_t>(high >> 32), static_cast<std::uint32_t>(high),
            static_cast<std::uint32_t>(low >> 32), static_cast<std::uint32_t>(low)};
}

}  // namespace varkle::similarity
