// Jobs begun ahead: each result whatever thread ran the job, taken in any order, with one thread or many.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "parallel/ahead.hpp"

namespace varkle {
namespace {

// Restores the default thread count when a test ends.
struct ThreadLimit {
    explicit ThreadLimit(std::size_t threads) { parallel::set_thread_limit(threads); }
    ~ThreadLimit() { parallel::set_thread_limit(0); }
};

TEST(Ahead, EveryJobRunsOnceAndItsResultIsTakenInTheCallersOrder) {
    for (std::size_t threads : {1u, 2u, 8u}) {
        ThreadLimit limit(threads);
        constexpr std::size_t JOBS = 40;
        std::vector<std::atomic<int>> runs(JOBS);
        parallel::Ahead<std::vector<long>> ahead(JOBS, [&](std::size_t i) {
            ++runs[i];
            // Jobs may use the pool themselves.
            return parallel::ordered_map<long>(
                parallel::Positions{200}, [] { return 0; },
                [i](int, std::size_t j) { return static_cast<long>(i * 1000 + j); });
        });
        // Backwards, so that some jobs are taken before a worker reaches them and some after.
        for (std::size_t i = JOBS; i-- > 0;) {
            const std::vector<long> result = ahead.take(i);
            ASSERT_EQ(result.size(), 200u);
            EXPECT_EQ(result.front(), static_cast<long>(i * 1000)) << threads;
            EXPECT_EQ(result.back(), static_cast<long>(i * 1000 + 199)) << threads;
        }
        for (std::size_t i = 0; i < JOBS; ++i) EXPECT_EQ(runs[i].load(), 1) << i << " on " << threads;
    }
}

TEST(Ahead, AnExceptionReachesTheTakerAndJobsNotTakenAreDropped) {
    for (std::size_t threads : {1u, 8u}) {
        ThreadLimit limit(threads);
        parallel::Ahead<int> ahead(3, [](std::size_t i) -> int {
            if (i == 1) throw std::runtime_error("broken");
            return static_cast<int>(i);
        });
        EXPECT_EQ(ahead.take(0), 0);
        EXPECT_THROW(ahead.take(1), std::runtime_error);
        // Job 2 is never taken: the object goes without waiting for it forever.
    }
}

}  // namespace
}  // namespace varkle
