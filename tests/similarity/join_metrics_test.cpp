/*
 * Checks the counters that one similarity join adds, by running the join on small and large inputs
 * and comparing each counter in JOIN_COUNTERS with an expected value. Counting is switched on per
 * process by the environment, so in an ordinary run the counted cases skip themselves. The last
 * test reruns this same binary as a child process with a metrics file set and only the counted
 * cases selected. It then checks that they passed and that none skipped. expect_counts resets the
 * metrics, makes one call and reads every join counter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "metrics/metrics.hpp"
#include "parallel/ordered_map.hpp"
#include "similarity/join.hpp"
#include "similarity/support.hpp"
#include "support/cli.hpp"
#include "sys/process.hpp"

namespace varkle::similarity {
namespace {

using metrics::Counter;
using Counts = std::map<Counter, std::uint64_t>;

// The counters read after each join; a counter left out of this array is never checked.
const Counter JOIN_COUNTERS[] = {
    Counter::EligibleFingerprints, Counter::ExpandedFeatures,  Counter::PrefixLookups,
    Counter::PostingEntriesVisited, Counter::UniqueCandidates, Counter::RejectedByLength,
    Counter::RejectedByPosition,   Counter::ExactComparisons,  Counter::FeatureComparisons,
    Counter::RejectedByEarlyVerification, Counter::MatchingPairs,
};

// Excludes no pair, so every candidate that survives the filters reaches an exact comparison.
const OverlapTest NEVER = [](std::uint64_t, std::uint64_t) { return false; };

std::vector<TokenList> four_lists() {
    // "c a c" has three tokens, under the minimum of four, so only three lists are eligible; their
    // windows of four give 4 + 4 + 3 = 11 expanded features.
    return testing::lists({"c b a a a a a", "c b a a a a b", "c a c", "a a a a a b"});
}

// The join counters added by one call; counters not named in `expected` must stay 0.
void expect_counts(const std::function<void()>& call, const Counts& expected) {
    // Resetting first makes the readings below the counts of this one call alone.
    metrics::reset();
    call();
    for (Counter counter : JOIN_COUNTERS) {
        auto found = expected.find(counter);
        // A counter absent from `expected` must read 0; streaming the key names the failing
        // counter.
        EXPECT_EQ(metrics::get(counter), found == expected.end() ? 0u : found->second) << metrics::key(counter);
    }
}

// Counting is switched on once per process by the environment, so these cases only run in the child process
// that the last test starts.
class SimilarityJoinCounted : public ::testing::Test {
protected:
    void SetUp() override {
        // In the parent process counting is off, so these cases skip and only the child runs them.
        if (!metrics::enabled()) GTEST_SKIP() << "counting is off in this process";
    }
};

TEST_F(SimilarityJoinCounted, EveryCounterOfOneJoin) {
    // Both id widths must charge identical counts.
    for (const IdWidth width : {IdWidth::Narrowest, IdWidth::Wide}) {
        // A budget of 10 leaves room for both exact comparisons: one is rejected by early
        // verification and one matches.
        expect_counts([width] { EXPECT_TRUE(testing::text_join(four_lists(), 4, 5000, 10, NEVER, width).ok()); },
                      {{Counter::EligibleFingerprints, 3}, {Counter::ExpandedFeatures, 11},
                       {Counter::PrefixLookups, 8}, {Counter::PostingEntriesVisited, 3},
                       {Counter::UniqueCandidates, 2}, {Counter::RejectedByPosition, 1},
                       {Counter::ExactComparisons, 2}, {Counter::FeatureComparisons, 6},
                       {Counter::RejectedByEarlyVerification, 1}, {Counter::MatchingPairs, 1}});
    }
}

TEST_F(SimilarityJoinCounted, TheComparisonOverBudgetIsCharged) {
    // A budget of 1 fails on the second comparison, which is still charged; MatchingPairs is
    // absent, so it must stay 0.
    expect_counts([] { EXPECT_FALSE(testing::text_join(four_lists(), 4, 5000, 1, NEVER).ok()); },
                  {{Counter::EligibleFingerprints, 3}, {Counter::ExpandedFeatures, 11}, {Counter::PrefixLookups, 8},
                   {Counter::PostingEntriesVisited, 3}, {Counter::UniqueCandidates, 2},
                   {Counter::RejectedByPosition, 1}, {Counter::ExactComparisons, 2}, {Counter::FeatureComparisons, 2},
                   {Counter::RejectedByEarlyVerification, 1}});
}

// Thousands of records are probed in blocks on every core: a budget that breaks deep inside the join charges
// exactly one comparison over it, and every counter agrees on 1 and 8 threads.
TEST_F(SimilarityJoinCounted, BudgetBrokenDeepInsideManyRecords) {
    std::vector<TokenList> input;
    for (std::size_t i = 0; i < 5000; ++i) {
        TokenList list;
        // Lengths run from 6 to 45 tokens over five letters, so many lists share windows and
        // comparisons pile up.
        for (std::size_t t = 0; t < 6 + i % 40; ++t) list.push_back(std::string(1, static_cast<char>('a' + (i * t + t) % 5)));
        input.push_back(std::move(list));
    }
    // The thread limit is set before the reset and restored to 0 after the join, so later calls
    // run with the default limit.
    auto counted = [&input](std::uint64_t budget, std::size_t threads) {
        parallel::set_thread_limit(threads);
        metrics::reset();
        auto pairs = testing::text_join(input, 4, 7000, budget, NEVER);
        parallel::set_thread_limit(0);
        Counts counts;
        for (Counter counter : JOIN_COUNTERS) counts[counter] = metrics::get(counter);
        return std::make_pair(std::move(pairs), counts);
    };
    // An all-ones budget cannot be reached, so this run's ExactComparisons is the total work of
    // the join.
    const auto [unlimited, all] = counted(~std::uint64_t{0}, 8);
    ASSERT_TRUE(unlimited.ok());
    const std::uint64_t comparisons = all.at(Counter::ExactComparisons);
    ASSERT_GT(comparisons, 10000u);
    // A budget equal to the total is reached but not exceeded, so the same pairs come back.
    const auto [exact, exact_counts] = counted(comparisons, 8);
    ASSERT_TRUE(exact.ok());
    EXPECT_EQ(*exact, *unlimited);
    // Each budget below the total must fail after charging budget + 1 comparisons, with equal
    // counters on 1 and 8 threads.
    for (std::uint64_t budget : {comparisons - 1, comparisons / 2, std::uint64_t{7}}) {
        const auto [one, one_counts] = counted(budget, 1);
        const auto [eight, eight_counts] = counted(budget, 8);
        ASSERT_FALSE(eight.ok());
        EXPECT_EQ(eight.error(), pair_budget_error(budget + 1, budget));
        EXPECT_EQ(eight_counts.at(Counter::ExactComparisons), budget + 1);
        EXPECT_EQ(one_counts, eight_counts) << budget;
    }
}

TEST_F(SimilarityJoinCounted, ExcludedMeetingsAreOnlyVisited) {
    // Only the pair of lists 0 and 1 sums to 1, so excluding it leaves one unique candidate and
    // one comparison.
    const OverlapTest first_two = [](std::uint64_t left, std::uint64_t right) { return left + right == 1; };
    expect_counts([&] { EXPECT_TRUE(testing::text_join(four_lists(), 4, 5000, 10, first_two).ok()); },
                  {{Counter::EligibleFingerprints, 3}, {Counter::ExpandedFeatures, 11}, {Counter::PrefixLookups, 8},
                   {Counter::PostingEntriesVisited, 3}, {Counter::UniqueCandidates, 1},
                   {Counter::RejectedByPosition, 1}, {Counter::ExactComparisons, 1}, {Counter::FeatureComparisons, 2},
                   {Counter::RejectedByEarlyVerification, 1}});
    // With every pair excluded, only the first four counters move.
    const OverlapTest all = [](std::uint64_t, std::uint64_t) { return true; };
    expect_counts([&] { EXPECT_TRUE(testing::text_join(four_lists(), 4, 5000, 10, all).ok()); },
                  {{Counter::EligibleFingerprints, 3}, {Counter::ExpandedFeatures, 11}, {Counter::PrefixLookups, 8},
                   {Counter::PostingEntriesVisited, 3}});
}

TEST_F(SimilarityJoinCounted, LengthFilterAtHighSimilarity) {
    // At 8000 the prefixes shrink to 3 lookups and the only candidate is rejected by length.
    expect_counts([] { EXPECT_TRUE(testing::text_join(four_lists(), 4, 8000, 10, NEVER).ok()); },
                  {{Counter::EligibleFingerprints, 3}, {Counter::ExpandedFeatures, 11}, {Counter::PrefixLookups, 3},
                   {Counter::PostingEntriesVisited, 1}, {Counter::RejectedByLength, 1}});
}

TEST_F(SimilarityJoinCounted, NothingOrOneEligible) {
    // An empty input, and one list too short to be eligible, leave every counter at 0.
    expect_counts([] { EXPECT_TRUE(testing::text_join(std::vector<TokenList>{}, 4, 5000, 10, NEVER).ok()); }, {});
    expect_counts([] { EXPECT_TRUE(testing::text_join(testing::lists({"a b c"}), 4, 5000, 10, NEVER).ok()); }, {});
    // Nine windows at 5000 probe 9 - 5 + 1 = 5 features.
    expect_counts(
        [] { EXPECT_TRUE(testing::text_join(testing::lists({"a b c d e f g h i j k l"}), 4, 5000, 10, NEVER).ok()); },
        {{Counter::EligibleFingerprints, 1}, {Counter::ExpandedFeatures, 9}, {Counter::PrefixLookups, 5}});
}

TEST(SimilarityJoinCounters, CountedInAChildProcess) {
    if (metrics::enabled()) GTEST_SKIP() << "this is the child process";
    varkle::testing::TempDir directory;
    sys::ProcessRequest request;
    // The child is this same executable.
    request.program = std::filesystem::read_symlink("/proc/self/exe").string();
    request.arguments = {"--gtest_filter=SimilarityJoinCounted.*"};
    // Setting this file is what switches counting on in the child.
    request.environment["VARKLE_METRICS_FILE"] = directory.path() + "/metrics.json";
    // The child runs every test of its filter, not the share of them that a sharded run gives this process.
    request.unset_environment = {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"};
    auto run = sys::run_process(request);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->status, 0) << run->out;
    // A named case passing and no SKIPPED line together show that the child really counted.
    EXPECT_NE(run->out.find("[       OK ] SimilarityJoinCounted.EveryCounterOfOneJoin"), std::string::npos) << run->out;
    EXPECT_EQ(run->out.find("SKIPPED"), std::string::npos) << run->out;
}

}  // namespace
}  // namespace varkle::similarity
