// Text made in runs on every core: the same text as one pass in order, whatever the thread count and run length.

#include <gtest/gtest.h>

#include <string>

#include "parallel/ordered_runs.hpp"

namespace varkle {
namespace {

struct ThreadLimit {
    explicit ThreadLimit(std::size_t threads) { parallel::set_thread_limit(threads); }
    ~ThreadLimit() { parallel::set_thread_limit(0); }
};

std::string items_text(std::size_t first, std::size_t end) {
    std::string text;
    for (std::size_t i = first; i < end; ++i) text += std::to_string(i) + ",";
    return text;
}

TEST(OrderedRuns, TextInItemOrderForEveryCountAndThreadLimit) {
    // Empty, shorter than a run, exactly a run, one more, and many runs ending in a short one.
    for (std::size_t count : {0u, 5u, 16u, 17u, 1000u}) {
        for (std::size_t threads : {1u, 3u, 8u}) {
            ThreadLimit limit(threads);
            std::string joined;
            std::size_t pieces = 0;
            const bool passed = parallel::ordered_runs(count, 16, items_text, [&](const std::string& text) {
                EXPECT_FALSE(text.empty());
                joined += text;
                ++pieces;
                return true;
            });
            EXPECT_TRUE(passed);
            EXPECT_EQ(joined, items_text(0, count)) << count << " items on " << threads << " threads";
            EXPECT_EQ(pieces, (count + 15) / 16);
        }
    }
}

TEST(OrderedRuns, TakeStopsTheRestAndExceptionsReachTheCaller) {
    std::size_t taken = 0;
    EXPECT_FALSE(parallel::ordered_runs(10000, 10, items_text, [&](const std::string&) { return ++taken < 3; }));
    EXPECT_EQ(taken, 3u);
    EXPECT_THROW(parallel::ordered_runs(
                     100, 10, [](std::size_t first, std::size_t) -> std::string {
                         if (first == 50) throw std::runtime_error("broken");
                         return "x";
                     },
                     [](const std::string&) { return true; }),
                 std::runtime_error);
}

}  // namespace
}  // namespace varkle
