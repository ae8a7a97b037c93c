#pragma once
// The distinct shingles of a run of lists, each given a dense index in first-seen order. Normalised token texts
// are few, so a corpus has far fewer distinct shingles than runs: a small open-addressed table meets them all.

#include <cstdint>
#include <vector>

#include "similarity/shingle_key.hpp"

namespace varkle::similarity {

class ShingleTable {
public:
    ShingleTable();

    // The index of the key, added when it is new.
    std::uint32_t index(ShingleKey key);
    const std::vector<ShingleKey>& keys() const { return keys_; }  // by index

private:
    void grow();

    std::vector<ShingleKey> keys_;
    std::vector<std::uint32_t> slots_;  // index + 1 of the key in that slot; 0 for a free slot
    std::uint64_t mask_ = 0;
};

}  // namespace varkle::similarity
