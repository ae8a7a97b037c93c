#pragma once
// A set of record indices that empties in time proportional to its members: a member is a record whose
// stamp equals the current generation, so starting over only moves the generation on.

#include <cstdint>
#include <vector>

namespace varkle::similarity {

struct CandidateAccumulator {
    std::vector<std::uint32_t> generations;  // one stamp per record index of the input
    std::uint32_t generation = 0;
    std::vector<std::uint64_t> touched;  // members in order of first insertion

    explicit CandidateAccumulator(std::uint64_t records);

    void begin();
    bool insert(std::uint64_t record);  // true when the record was not yet a member
    bool contains(std::uint64_t record) const;
};

}  // namespace varkle::similarity
