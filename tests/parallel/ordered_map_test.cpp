// The ordered parallel map: input order whatever the thread count, state per unit of work, exceptions.

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <thread>

#include "parallel/ordered_map.hpp"

namespace varkle {
namespace {

// Restores the default thread count when a test ends.
struct ThreadLimit {
    // A limit of 0 returns the pool to its default thread count.
    explicit ThreadLimit(std::size_t threads) { parallel::set_thread_limit(threads); }
    ~ThreadLimit() { parallel::set_thread_limit(0); }
};

// Records the thread that built it, so a call made from any other thread can detect that its state
// was shared.
struct UnitState {
    std::thread::id owner = std::this_thread::get_id();
    int calls = 0;
};

TEST(OrderedMap, ResultsInInputOrderWithStateOfOneThread) {
    std::vector<int> items(5000);
    std::iota(items.begin(), items.end(), 0);
    for (std::size_t threads : {1u, 2u, 8u}) {
        ThreadLimit limit(threads);
        // The factory builds one UnitState per unit of work. A state seen by a foreign thread
        // makes the call return -1, which cannot match i*i.
        const auto results = parallel::ordered_map<long>(items, [] { return UnitState{}; },
                                                        [](UnitState& state, int item) -> long {
                                                            // A unit's state is never used by another thread.
                                                            if (state.owner != std::this_thread::get_id()) return -1;
                                                            ++state.calls;
                                                            return static_cast<long>(item) * item;
                                                        });
        ASSERT_EQ(results.size(), items.size());
        // Results line up with inputs. For example, item 70 gives 4900 whether one thread ran or
        // eight.
        for (std::size_t i = 0; i < items.size(); ++i) ASSERT_EQ(results[i], static_cast<long>(i * i)) << threads;
    }
}

TEST(OrderedMap, EmptyListAndExceptions) {
    // The default thread count and a single thread must both handle the empty and throwing cases.
    for (std::size_t threads : {0u, 1u}) {
        ThreadLimit limit(threads);
        const std::vector<int> none;
        // An empty input gives an empty result without calling the function.
        EXPECT_TRUE(parallel::ordered_map<int>(
                        none, [] { return 0; }, [](int&, int x) { return x; })
                        .empty());
        const std::vector<int> items(100, 1);
        // An exception thrown on any thread reaches the caller of ordered_map.
        EXPECT_THROW(parallel::ordered_map<int>(
                         items, [] { return 0; }, [](int&, int) -> int { throw std::runtime_error("broken"); }),
                     std::runtime_error);
    }
}

TEST(OrderedMap, SmallInputRunsOnTheCallerAndASetLimitIsKept) {
    const std::thread::id caller = std::this_thread::get_id();
    const std::vector<int> items(5000, 1);
    {
        // While this guard lives, worker_count() is 1 and both ordered_map and for_each_index run
        // every item on the calling thread.
        const parallel::SerialForSmallInput serial(true);
        EXPECT_EQ(parallel::worker_count(), 1u);
        const auto owners = parallel::ordered_map<std::thread::id>(
            items, [] { return 0; }, [](int&, int) { return std::this_thread::get_id(); });
        for (const std::thread::id& owner : owners) ASSERT_EQ(owner, caller);
        std::vector<std::thread::id> visited(items.size());
        parallel::for_each_index(visited.size(), [&](std::size_t i) { visited[i] = std::this_thread::get_id(); });
        for (const std::thread::id& owner : visited) ASSERT_EQ(owner, caller);
    }
    // Leaving the guard restores the earlier state, so no limit is left set.
    EXPECT_EQ(parallel::thread_limit(), 0u);
    {
        const parallel::SerialForSmallInput serial(false);
        // Constructed with false, the guard changes nothing.
        EXPECT_EQ(parallel::thread_limit(), 0u);
    }
    ThreadLimit limit(2);
    {
        const parallel::SerialForSmallInput serial(true);
        // The guard does not overwrite a limit already set: thread_limit() still reads 2 inside it
        // and after it.
        EXPECT_EQ(parallel::thread_limit(), 2u);
    }
    EXPECT_EQ(parallel::thread_limit(), 2u);
}

}  // namespace
}  // namespace varkle
