#include "similarity/candidates.hpp"

#include <algorithm>

namespace varkle::similarity {

CandidateAccumulator::CandidateAccumulator(std::uint64_t records) : generations(records, 0) {}

void CandidateAccumulator::begin() {
    touched.clear();
    ++generation;
    // After a wrap an old stamp could equal the new generation, so every stamp is cleared once.
    if (generation == 0) {
        std::fill(generations.begin(), generations.end(), 0);
        generation = 1;
    }
}

bool CandidateAccumulator::insert(std::uint64_t record) {
    if (generations[record] == generation) return false;
    generations[record] = generation;
    touched.push_back(record);
    return true;
}

bool CandidateAccumulator::contains(std::uint64_t record) const { return generations[record] == generation; }

}  // namespace varkle::similarity
