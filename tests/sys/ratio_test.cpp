// Exact ratio comparisons at their boundaries and at the largest counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "sys/ratio.hpp"

namespace varkle::ratio {
namespace {

constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();

TEST(Ratio, ComparesCrossProductsWithoutOverflowOrRounding) {
    struct Case {
        std::uint64_t part, whole, limit, scale;
        bool at_least, above, at_most;
    };
    const Case cases[] = {
        {1, 2, 50, PERCENT, true, false, true},               // exactly the limit
        {1, 3, 33, PERCENT, true, true, false},               // 33.33..% is above 33%
        {1, 3, 34, PERCENT, false, false, true},
        {2, 3, 6667, BASIS_POINTS, false, false, true},       // 66.66..% is just under 6667 basis points
        {2, 3, 6666, BASIS_POINTS, true, true, false},
        {0, 0, 7, PERCENT, true, false, true},                // 0/0 compares equal to every limit
        {5, 0, MAX, UNIT, true, true, false},
        {MAX, MAX, 100, PERCENT, true, false, true},          // products of 2^64-scale counts stay exact
        {MAX - 1, MAX, 100, PERCENT, false, false, true},
        {MAX, 1, MAX, UNIT, true, false, true},
        {MAX, MAX - 1, MAX, MAX - 1, true, false, true},
        {MAX, MAX - 1, MAX - 1, MAX - 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.part << "/" << c.whole << " vs " << c.limit << "/" << c.scale);
        EXPECT_EQ(at_least(c.part, c.whole, c.limit, c.scale), c.at_least);
        EXPECT_EQ(above(c.part, c.whole, c.limit, c.scale), c.above);
        EXPECT_EQ(at_most(c.part, c.whole, c.limit, c.scale), c.at_most);
    }
}

TEST(Ratio, QuotientRoundedUp) {
    constexpr Wide WIDE_MAX = ~Wide{0};
    EXPECT_EQ(quotient_rounded_up(0, 7), Wide{0});
    EXPECT_EQ(quotient_rounded_up(14, 7), Wide{2});
    EXPECT_EQ(quotient_rounded_up(15, 7), Wide{3});
    EXPECT_EQ(quotient_rounded_up(product(MAX, MAX), MAX), Wide{MAX});
    EXPECT_EQ(quotient_rounded_up(WIDE_MAX, 2), WIDE_MAX / 2 + 1);  // no overflow adding the divisor
}

}  // namespace
}  // namespace varkle::ratio
