#include <gtest/gtest.h>

#include <string>

#include "collectors/structural/word_occurrences.hpp"

namespace varkle::collectors::structural {
namespace {

TEST(WordOccurrences, WholeWordsAcrossTextsWithUnicodeBoundaries) {
    const std::string first = "x xx x_ éx x\n";
    const std::string second = "a _$x b _$xy c$_$x (x)";
    WordOccurrences occurrences;
    occurrences.add(first);
    occurrences.add(second);
    occurrences.add("");
    EXPECT_EQ(occurrences.count("x"), 5u);  // "xx", "x_" and "éx" are other words
    EXPECT_EQ(occurrences.count("éx"), 1u);
    EXPECT_EQ(occurrences.count("y"), 0u);
    // A name with a character that is no word character is matched literally, boundaries as the regex has them.
    EXPECT_EQ(occurrences.count("_$x"), 2u);
    EXPECT_EQ(occurrences.count("(x)"), 0u);
    EXPECT_EQ(occurrences.count("x (x"), 1u);
}

}  // namespace
}  // namespace varkle::collectors::structural
