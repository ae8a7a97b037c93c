#pragma once
// Token lists as multisets of 4-token windows ("shingles"), over one numbering of the texts of all lists.

#include <array>
#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "similarity/token_numbering.hpp"

namespace varkle::similarity {

// One function body (or any other run of tokens) as its texts in order.
using TokenList = std::vector<std::string>;

// The token ids of four consecutive tokens; std::array compares lexicographically.
using Shingle = std::array<std::uint32_t, 4>;

inline constexpr std::uint64_t SHINGLE_WIDTH = 4;

struct ShingleCount {
    Shingle shingle{};
    std::uint32_t count = 0;  // how many windows of the list equal the shingle, at least 1

    bool operator==(const ShingleCount&) const = default;
};

struct Fingerprint {
    std::vector<ShingleCount> runs;  // every distinct shingle once, ascending
    std::uint64_t size = 0;          // number of windows: token count - 3, or 0 below four tokens

    bool operator==(const Fingerprint&) const = default;
};

// One fingerprint per list, in list order; every list gets one, however short. The ids must ascend with the
// byte order of the texts they stand for (TokenNumbering::rank).
std::vector<Fingerprint> fingerprints(std::span<const TokenIds> lists);

}  // namespace varkle::similarity
