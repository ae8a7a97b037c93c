#pragma once
// Exact ratios of unsigned 64-bit counts. A ratio part / whole is compared with limit / scale through the cross
// products scale × part and limit × whole, formed in 128 bits: no input overflows, nothing is rounded, and a
// whole of 0 needs no special case.

#include <cstdint>

namespace varkle::ratio {

__extension__ using Wide = unsigned __int128;

// Scales of limits: a plain quotient, percent and basis points.
inline constexpr std::uint64_t UNIT = 1;
inline constexpr std::uint64_t PERCENT = 100;
inline constexpr std::uint64_t BASIS_POINTS = 10000;

constexpr Wide product(std::uint64_t a, std::uint64_t b) { return Wide{a} * b; }

// part / whole >= limit / scale.
constexpr bool at_least(std::uint64_t part, std::uint64_t whole, std::uint64_t limit, std::uint64_t scale) {
    return product(scale, part) >= product(limit, whole);
}

// part / whole > limit / scale.
constexpr bool above(std::uint64_t part, std::uint64_t whole, std::uint64_t limit, std::uint64_t scale) {
    return product(scale, part) > product(limit, whole);
}

// part / whole <= limit / scale.
constexpr bool at_most(std::uint64_t part, std::uint64_t whole, std::uint64_t limit, std::uint64_t scale) {
    return product(scale, part) <= product(limit, whole);
}

// numerator / denominator rounded up; the denominator is not 0. Where both fit 64 bits, as real sizes do, one 64-bit
// division gives the same quotient far more cheaply than a 128-bit one (the similarity join asks at every posting).
constexpr Wide quotient_rounded_up(Wide numerator, Wide denominator) {
    if ((numerator >> 64) == 0 && (denominator >> 64) == 0) {
        const auto narrow_numerator = static_cast<std::uint64_t>(numerator);
        const auto narrow_denominator = static_cast<std::uint64_t>(denominator);
        return narrow_numerator / narrow_denominator + (narrow_numerator % narrow_denominator != 0 ? 1 : 0);
    }
    return numerator / denominator + (numerator % denominator != 0 ? 1 : 0);
}

}  // namespace varkle::ratio
