#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "similarity/join.hpp"
#include "similarity/support.hpp"

namespace varkle::similarity {
namespace {

using testing::lists;
using testing::tokens;
using Pairs = std::vector<SimilarPair>;

const OverlapTest NEVER = [](std::uint64_t, std::uint64_t) { return false; };

// Three lists of seven, three and six tokens that meet in various ways, and one short list.
std::vector<TokenList> four_lists() { return lists({"c b a a a a a", "c b a a a a b", "c a c", "a a a a a b"}); }

Pairs join(const std::vector<TokenList>& input, std::uint64_t similarity, std::uint64_t maximum_pairs = 1000,
           const OverlapTest& overlaps = NEVER, std::uint64_t minimum_tokens = 4) {
    auto result = testing::text_join(input, minimum_tokens, similarity, maximum_pairs, overlaps);
    EXPECT_TRUE(result.ok()) << result.error();
    return result.ok() ? *result : Pairs{};
}

TEST(SimilarityJoin, FindsOnlyThePairAboveHalf) {
    EXPECT_EQ(join(four_lists(), 5000, 10), (Pairs{{0, 1, 3, 5}}));
}

TEST(SimilarityJoin, BudgetReachedExactlyOrExceeded) {
    // Two comparisons are charged at 5000.
    EXPECT_EQ(join(four_lists(), 5000, 2), (Pairs{{0, 1, 3, 5}}));
    for (const IdWidth width : {IdWidth::Narrowest, IdWidth::Wide}) {
        auto over = testing::text_join(four_lists(), 4, 5000, 1, NEVER, width);
        ASSERT_FALSE(over.ok());
        EXPECT_EQ(over.error(), "maximum_pairs budget exceeded: charged 2 exact comparisons; policy limit is 1");
    }
}

TEST(SimilarityJoin, ExcludedPairsAreSkipped) {
    // The join asks from several threads at once.
    std::mutex asking;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> asked;
    const OverlapTest first_two = [&asking, &asked](std::uint64_t left, std::uint64_t right) {
        const std::lock_guard<std::mutex> lock(asking);
        asked.emplace_back(left, right);
        return std::min(left, right) == 0 && std::max(left, right) == 1;
    };
    // Only one comparison is left to charge (list 3 against list 0), so a budget of 1 holds.
    EXPECT_EQ(join(four_lists(), 5000, 1, first_two), Pairs{});
    // Always asked with the record processed first on the left.
    for (const auto& [left, right] : asked) {
        EXPECT_TRUE((left == 3 && right != 3) || (left == 0 && right == 1)) << left << "," << right;
    }
    const OverlapTest all = [](std::uint64_t, std::uint64_t) { return true; };
    EXPECT_EQ(join(four_lists(), 1, 1, all), Pairs{});
}

TEST(SimilarityJoin, OrderFollowsSizeThenIndex) {
    // At similarity 1 every pair sharing a window is reported; list 3 is shortest and comes first.
    EXPECT_EQ(join(four_lists(), 1), (Pairs{{3, 0, 2, 5}, {0, 1, 3, 5}, {3, 1, 2, 5}}));
    EXPECT_EQ(join(four_lists(), 8000), Pairs{});
}

TEST(SimilarityJoin, NothingEligible) {
    EXPECT_EQ(join({}, 5000), Pairs{});
    EXPECT_EQ(join(lists({"a b c", "a b c", ""}), 1), Pairs{});
    EXPECT_EQ(join(lists({"a b c d e f"}), 1), Pairs{});
    // Below four tokens nothing takes part even when the minimum allows it.
    EXPECT_EQ(join(lists({"a b c", "a b c"}), 1, 1000, NEVER, 1), Pairs{});
    // One token short of the minimum: never part of a pair.
    EXPECT_EQ(join(lists({"a b c d e", "a b c d e f"}), 1, 1000, NEVER, 6), Pairs{});
    EXPECT_EQ(join(lists({"a b c d e", "a b c d e f"}), 1, 1000, NEVER, 5), (Pairs{{0, 1, 2, 3}}));
}

TEST(SimilarityJoin, IdenticalListsAtEverySimilarity) {
    const auto input = lists({"k l m n o p q", "k l m n o p q"});
    for (std::uint64_t s : {1u, 5000u, 9999u, 10000u}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(join(input, s, 1), (Pairs{{0, 1, 4, 4}}));
    }
    // Beyond 10000 no pair can qualify; the call still succeeds.
    EXPECT_EQ(join(input, 10001, 1), Pairs{});
}

TEST(SimilarityJoin, FullSimilarityWantsEqualMultisets) {
    // A rotation shares three of four windows; the longer list holds both windows of the first and one more.
    EXPECT_EQ(join(lists({"a b c d e", "b c d e a", "a b c d e", "a b c d e e"}), 10000), (Pairs{{0, 2, 2, 2}}));
    EXPECT_EQ(join(lists({"a b c d e", "a b c d e e"}), 6666), (Pairs{{0, 1, 2, 3}}));
    EXPECT_EQ(join(lists({"a b c d e", "a b c d e e"}), 6667), Pairs{});  // 20000 < 20001
}

TEST(SimilarityJoin, ThreeIdenticalListsBreakASingleComparisonBudget) {
    TokenList body;
    for (int i = 0; i < 24; ++i) body.push_back("t" + std::to_string(i));
    const std::vector<TokenList> three(3, body);
    auto result = testing::text_join(three, 4, 10000, 1, NEVER);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "maximum_pairs budget exceeded: charged 2 exact comparisons; policy limit is 1");
    EXPECT_EQ(join({body, body}, 10000, 1), (Pairs{{0, 1, 21, 21}}));
}

TEST(SimilarityJoin, NearCopiesNeedOneComparison) {
    TokenList left, right;
    for (int i = 0; i < 20; ++i) {
        left.push_back("x" + std::to_string(i));
        right.push_back(i < 19 ? left.back() : "y");
    }
    EXPECT_EQ(join({left, right}, 8000, 1), (Pairs{{0, 1, 16, 18}}));
}

TEST(SimilarityJoin, SimilarityZeroReportsEverySharingPair) {
    const auto input = lists({"a b c d e", "a b c d f", "p q r s t"});
    EXPECT_EQ(join(input, 0), (Pairs{{0, 1, 1, 3}}));
}

// Every pair of lists compared directly, as multisets of windows of texts.
Pairs brute_force(const std::vector<TokenList>& input, std::uint64_t minimum_tokens, std::uint64_t similarity) {
    using Window = std::vector<std::string>;
    std::vector<std::map<Window, std::uint64_t>> bags(input.size());
    std::vector<std::uint64_t> sizes(input.size(), 0);
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto& list = input[i];
        for (std::size_t p = 0; p + 4 <= list.size(); ++p) {
            ++bags[i][Window(list.begin() + p, list.begin() + p + 4)];
            ++sizes[i];
        }
    }
    Pairs result;
    for (std::size_t i = 0; i < input.size(); ++i) {
        for (std::size_t j = i + 1; j < input.size(); ++j) {
            if (input[i].size() < std::max<std::uint64_t>(4, minimum_tokens)) continue;
            if (input[j].size() < std::max<std::uint64_t>(4, minimum_tokens)) continue;
            std::uint64_t intersection = 0;
            for (const auto& [window, count] : bags[i]) {
                auto other = bags[j].find(window);
                if (other != bags[j].end()) intersection += std::min(count, other->second);
            }
            const std::uint64_t union_size = sizes[i] + sizes[j] - intersection;
            if (10000 * intersection < similarity * union_size) continue;
            // The join names the shorter list first, of equal sizes the lower index.
            const bool i_first = sizes[i] <= sizes[j];
            result.push_back({i_first ? i : j, i_first ? j : i, intersection, union_size});
        }
    }
    return result;
}

std::vector<TokenList> random_lists(std::mt19937_64& engine, std::uint64_t longest) {
    // Few distinct texts, so that many pairs share windows and many reach the thresholds.
    const std::uint64_t alphabet = 2 + engine() % 4;
    std::vector<TokenList> result(2 + engine() % 14);
    for (auto& list : result) {
        const std::uint64_t length = engine() % (longest + 1);
        for (std::uint64_t t = 0; t < length; ++t) list.push_back(std::string(1, static_cast<char>('a' + engine() % alphabet)));
    }
    // Some near copies of an earlier list.
    for (std::size_t i = 1; i < result.size(); ++i) {
        if (engine() % 3 == 0) {
            result[i] = result[engine() % i];
            if (!result[i].empty() && engine() % 2 == 0) result[i][engine() % result[i].size()] = "z";
        }
    }
    return result;
}

TEST(SimilarityJoin, AgreesWithComparingEveryPair) {
    std::mt19937_64 engine(20261214);
    std::uint64_t reported = 0;
    const std::uint64_t similarities[] = {1, 2500, 5000, 6667, 8000, 9000, 9999, 10000};
    for (int round = 0; round < 400; ++round) {
        const auto input = random_lists(engine, round % 2 == 0 ? 15 : 60);
        const std::uint64_t similarity = similarities[engine() % std::size(similarities)];
        const std::uint64_t minimum_tokens = 1 + engine() % 8;
        // A symmetric exclusion on some pairs, as both callers use.
        const std::uint64_t excluded_residue = engine() % 5;
        const OverlapTest overlaps = [excluded_residue](std::uint64_t a, std::uint64_t b) {
            return (a + b) % 5 == excluded_residue && excluded_residue != 0;
        };

        auto result = testing::text_join(input, minimum_tokens, similarity, 1u << 20, overlaps);
        ASSERT_TRUE(result.ok()) << result.error();
        // Inputs whose feature ids need 64 bits take the wide path: it must find the same pairs in the same order.
        auto wide = testing::text_join(input, minimum_tokens, similarity, 1u << 20, overlaps, IdWidth::Wide);
        ASSERT_TRUE(wide.ok()) << wide.error();
        ASSERT_EQ(*wide, *result) << "round " << round;
        Pairs expected;
        for (const auto& pair : brute_force(input, minimum_tokens, similarity)) {
            if (!overlaps(pair.left, pair.right)) expected.push_back(pair);
        }

        // Compare as sets, then check the documented order separately.
        auto key = [](const SimilarPair& p) { return std::make_pair(std::min(p.left, p.right), std::max(p.left, p.right)); };
        auto by_key = [&key](const SimilarPair& a, const SimilarPair& b) { return key(a) < key(b); };
        Pairs got = *result;
        std::sort(got.begin(), got.end(), by_key);
        std::sort(expected.begin(), expected.end(), by_key);
        ASSERT_EQ(got, expected) << "round " << round << " at " << similarity;
        reported += got.size();

        auto size_of = [&input](std::uint64_t index) { return std::make_pair(input[index].size(), index); };
        for (std::size_t i = 0; i < result->size(); ++i) {
            const auto& pair = (*result)[i];
            EXPECT_LT(size_of(pair.left), size_of(pair.right));
            if (i == 0) continue;
            const auto& before = (*result)[i - 1];
            EXPECT_TRUE(size_of(before.right) < size_of(pair.right) ||
                        (before.right == pair.right && before.left < pair.left))
                << "round " << round;
        }
    }
    // The inputs must give the join something to find, or the comparison above proves nothing.
    EXPECT_GT(reported, 200u);
}

}  // namespace
}  // namespace varkle::similarity
