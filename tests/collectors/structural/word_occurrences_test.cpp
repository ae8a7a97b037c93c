#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collectors/structural/word_occurrences.hpp"

namespace varkle::collectors::structural {
namespace {

TEST(WordOccurrences, WholeWordsAcrossTextsWithUnicodeBoundaries) {
    const std::string first = "x xx x_ éx x\n";
    const std::string second = "a _$x b _$xy c$_$x (x)";
    const std::vector<std::string_view> names = {"x", "éx", "y", "_$x", "(x)", "x (x", "x"};
    WordOccurrences one_by_one(names);
    one_by_one.add(first);
    one_by_one.add(second);
    one_by_one.add("");
    // Texts added together are counted on every core and merged into what the index already holds.
    WordOccurrences together(names);
    together.add(first);
    const std::vector<std::string> rest = {second, ""};
    together.add_all(rest.size(), [&rest](std::size_t i) { return std::make_shared<const std::string>(rest[i]); });
    for (const WordOccurrences& occurrences : {std::cref(one_by_one), std::cref(together)}) {
        EXPECT_EQ(occurrences.count("x"), 5u);  // "xx", "x_" and "éx" are other words
        EXPECT_EQ(occurrences.count("éx"), 1u);
        EXPECT_EQ(occurrences.count("y"), 0u);
        // A name with a character that is no word character is matched literally, boundaries as the regex has them.
        EXPECT_EQ(occurrences.count("_$x"), 2u);
        EXPECT_EQ(occurrences.count("(x)"), 0u);
        EXPECT_EQ(occurrences.count("x (x"), 1u);
    }
}

}  // namespace
}  // namespace varkle::collectors::structural
