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

// A shingle packed into one integer that sorts like its four ids (shingle_key.hpp).
__extension__ using ShingleKey = unsigned __int128;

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

// A fingerprint whose runs are held elsewhere.
struct FingerprintView {
    std::span<const ShingleCount> runs;
    std::uint64_t size = 0;

    FingerprintView() = default;
    FingerprintView(std::span<const ShingleCount> runs_, std::uint64_t size_) : runs(runs_), size(size_) {}
    FingerprintView(const Fingerprint& print) : runs(print.runs), size(print.size) {}  // NOLINT: a view of it
};

// Reusable room for the windows of one list.
struct WindowBuffers {
    std::vector<std::uint32_t> narrow;
    std::vector<std::uint32_t> spare;  // the other half of a radix sort of narrow keys
    std::vector<std::uint64_t> medium;
    std::vector<ShingleKey> wide;
};

struct ListRuns {
    std::uint64_t windows = 0;  // 0 below four tokens
    std::uint64_t runs = 0;
};

// Writes the runs of one list to `out`, which has room for one per window.
ListRuns write_runs(std::span<const std::uint32_t> list, WindowBuffers& buffers, ShingleCount* out);

// One fingerprint per list, in list order; every list gets one, however short. The ids must ascend with the
// byte order of the texts they stand for (TokenNumbering::rank).
std::vector<Fingerprint> fingerprints(std::span<const TokenIds> lists);

}  // namespace varkle::similarity
