/*
 * Checks the similarity join's arithmetic against worked numbers: the probing and indexed prefix
 * lengths, the least overlap a pair needs, the length and position filters that decide a
 * candidate, exact verification of two fingerprints, and the generation-stamped set that collects
 * candidates. Similarity is an integer out of 10000, so 8000 means 0.8. Several cases sit just
 * beside 64-bit overflow or just outside the 1 to 10000 domain.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "similarity/candidates.hpp"
#include "similarity/threshold.hpp"
#include "similarity/verification.hpp"

namespace varkle::similarity {
namespace {

TEST(SimilarityThreshold, PrefixLengths) {
    struct Case {
        std::uint64_t size, similarity, probing, indexed;
    };
    // The table also holds the ends: similarity 0 gives size + 1 for both lengths (5 gives 6), and
    // 10001 gives a probing length of 0, so the loop below keeps to 1 through 10000.
    const Case cases[] = {
        {3, 5000, 2, 2},   {4, 5000, 3, 2},  {3, 8000, 1, 1},  {4, 8000, 1, 1},   {4, 10000, 1, 1},
        {17, 1, 17, 17},   {1, 1, 1, 1},     {1, 10000, 1, 1}, {5, 0, 6, 6},      {100, 9000, 11, 6},
        {18, 8000, 4, 3},  {7, 10001, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << " at " << c.similarity);
        EXPECT_EQ(probing_prefix_length(c.size, c.similarity), c.probing);
        EXPECT_EQ(indexed_prefix_length(c.size, c.similarity), c.indexed);
    }
    // Within the domain: 1 <= indexed <= probing <= size.
    for (std::uint64_t size = 1; size <= 60; ++size) {
        // Stepping by 37 from 1 reaches 9991 but not 10000; the table covers 10000 itself.
        for (std::uint64_t s = 1; s <= 10000; s += 37) {
            const auto probing = probing_prefix_length(size, s);
            const auto indexed = indexed_prefix_length(size, s);
            ASSERT_LE(1u, indexed);
            ASSERT_LE(indexed, probing);
            ASSERT_LE(probing, size);
        }
    }
}

// huge is 2^63 - 1, so huge times 10000 is far past 64 bits; these results only come out if the
// products do not wrap. Two lists of size huge at 10000 need overlap 10000 x 2huge / 20000 = huge.
TEST(SimilarityThreshold, ProductsDoNotOverflow) {
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max() / 2;
    EXPECT_EQ(probing_prefix_length(huge, 10000), 1u);
    EXPECT_EQ(indexed_prefix_length(huge, 10000), 1u);
    EXPECT_EQ(required_overlap(huge, huge, 10000), huge);
    EXPECT_EQ(candidate_decision(huge, huge, 0, 0, 10000), CandidateDecision::Possible);
}

// The least overlap rounds up alike whether its product fits 64 bits or needs 128.
TEST(SimilarityThreshold, RequiredOverlapOnEitherSideOf64Bits) {
    struct Case {
        std::uint64_t left_size, right_size, similarity, expected;
    };
    // half is 2^63, so half + (half - 1) is 2^64 - 1, the largest sum whose product with
    // similarity 1 still fits 64 bits.
    const std::uint64_t half = std::uint64_t{1} << 63;
    // Each expectation is s (left + right) / (10000 + s) rounded up; an empty pair needs nothing,
    // and any nonzero quotient rounds up to at least 1.
    const Case cases[] = {
        {0, 0, 5000, 0},
        {1, 0, 1, 1},                               // 1 / 10001 rounds up to 1
        {4, 5, 8000, 4},                            // 72000 / 18000 exactly
        {4, 6, 8000, 5},                            // 80000 / 18000 = 4.4
        {half, half - 1, 1, 1844489958375118},      // (2^64 - 1) / 10001, the largest 64-bit product
        {half / 2, half / 2 - 1, 10000, half / 2},  // 10000 (2^63 - 1) / 20000 needs 128 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left_size << " and " << c.right_size << " at " << c.similarity);
        EXPECT_EQ(required_overlap(c.left_size, c.right_size, c.similarity), c.expected);
    }
}

TEST(SimilarityThreshold, CandidateDecisions) {
    struct Case {
        std::uint64_t left_size, right_size, left_position, right_position, similarity;
        CandidateDecision expected;
    };
    // Rejected by length when smaller size x 10000 is below similarity x larger size; by position
    // when 1 plus the fewer tokens after either position misses the required overlap. Sizes 4 and
    // 5 at 8000 need 4, and positions 0 and 2 leave 1 + min(3, 2) = 3.
    const Case cases[] = {
        {3, 4, 0, 0, 5000, CandidateDecision::Possible},
        {3, 4, 1, 0, 5000, CandidateDecision::RejectedByPosition},  // 1 + min(1, 3) = 2 < 3
        {4, 4, 1, 1, 5000, CandidateDecision::Possible},
        {3, 4, 0, 0, 8000, CandidateDecision::RejectedByLength},  // 30000 < 32000
        {4, 5, 0, 0, 8000, CandidateDecision::Possible},          // 40000 >= 40000, required 4
        {4, 5, 0, 1, 8000, CandidateDecision::Possible},          // 1 + min(3, 3) = 4
        {4, 5, 0, 2, 8000, CandidateDecision::RejectedByPosition},
        {4, 4, 3, 3, 0, CandidateDecision::Possible},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left_size << "/" << c.right_size << " at " << c.left_position << ","
                                          << c.right_position << " s " << c.similarity);
        EXPECT_EQ(candidate_decision(c.left_size, c.right_size, c.left_position, c.right_position, c.similarity),
                  c.expected);
    }
}

// Lists over distinct shingles s0, s1, ...: a fingerprint holding the given shingle numbers, each once.
Fingerprint distinct(std::uint64_t from, std::uint64_t to) {
    // Each run holds one shingle, numbered i in its first field, with count 1; size is the sum of
    // the run counts.
    Fingerprint print;
    for (std::uint64_t i = from; i < to; ++i) print.runs.push_back({{static_cast<std::uint32_t>(i), 0, 0, 0}, 1});
    print.size = to - from;
    return print;
}

TEST(SimilarityVerification, ThresholdIsAnExactCrossProduct) {
    // Intersection 17, union 18: 170000 >= 9444 x 18 = 169992, but < 9445 x 18 = 170010.
    const Fingerprint left = distinct(0, 17);
    const Fingerprint right = distinct(0, 18);
    EXPECT_EQ(exact_similarity(left, right, 9444), (Overlap{17, 18}));
    EXPECT_EQ(exact_similarity(left, right, 9445), std::nullopt);
    EXPECT_EQ(exact_similarity(right, right, 10000), (Overlap{18, 18}));
}

TEST(SimilarityVerification, MultiplicitiesTakeTheSmallerCount) {
    // Shingles differ by any field, so {0,0,0,1} is not {0,0,0,0}. The intersection takes the
    // smaller count of each shared shingle, 1 + 1 + 1 = 3, and the union is 4 + 4 - 3 = 5.
    const Fingerprint left{{{{0, 0, 0, 0}, 2}, {{1, 0, 0, 0}, 1}, {{2, 1, 0, 0}, 1}}, 4};
    const Fingerprint right{{{{0, 0, 0, 0}, 1}, {{0, 0, 0, 1}, 1}, {{1, 0, 0, 0}, 1}, {{2, 1, 0, 0}, 1}}, 4};
    EXPECT_EQ(exact_similarity(left, right, 5000), (Overlap{3, 5}));
    EXPECT_EQ(exact_similarity(left, right, 6001), std::nullopt);  // 30000 < 6001 x 5
    // Disjoint lists give intersection 0 and union 8, and 0 is below 1 x 8.
    EXPECT_EQ(exact_similarity(left, Fingerprint{{{{9, 9, 9, 9}, 4}}, 4}, 1), std::nullopt);
    // Similarity 0 still asks for at least nothing; any pair verifies.
    EXPECT_EQ(exact_similarity(left, Fingerprint{{{{9, 9, 9, 9}, 4}}, 4}, 0), (Overlap{0, 8}));
}

TEST(SimilarityCandidates, MembersAndRestart) {
    CandidateAccumulator set(5);
    set.begin();
    EXPECT_TRUE(set.insert(3));
    EXPECT_FALSE(set.insert(3));
    EXPECT_TRUE(set.insert(1));
    EXPECT_TRUE(set.contains(1));
    EXPECT_FALSE(set.contains(0));
    EXPECT_EQ(set.touched, (std::vector<std::uint64_t>{3, 1}));
    set.begin();
    EXPECT_TRUE(set.touched.empty());
    EXPECT_FALSE(set.contains(3));
    EXPECT_TRUE(set.insert(3));
}

TEST(SimilarityCandidates, GenerationWrapClearsEveryStamp) {
    CandidateAccumulator set(3);
    set.generation = std::numeric_limits<std::uint32_t>::max() - 1;
    set.generations = {1, 0, 0};  // a stamp from long ago that the wrapped generation would meet again
    set.begin();                  // the last generation before the wrap
    EXPECT_TRUE(set.insert(2));
    // On the wrap every stamp is reset to 0 and the generation restarts at 1, so the stale stamp 1
    // on id 0 no longer reads as a member; without the reset contains(0) would be true here.
    set.begin();  // wraps
    EXPECT_EQ(set.generation, 1u);
    EXPECT_EQ(set.generations, (std::vector<std::uint32_t>{0, 0, 0}));
    EXPECT_FALSE(set.contains(0));
    EXPECT_FALSE(set.contains(2));
    EXPECT_TRUE(set.insert(0));
    EXPECT_EQ(set.touched, (std::vector<std::uint64_t>{0}));
}

}  // namespace
}  // namespace varkle::similarity
