// Each thread has its own object, kept between uses and destroyed when the thread ends.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sys/thread_owned.hpp"

namespace varkle::sys {
namespace {

// Counts live Counted objects across all threads, so the test can see when a thread's object is
// made and destroyed; atomic because the worker thread changes it too.
std::atomic<int> alive{0};

struct Counted {
    Counted() { ++alive; }
    ~Counted() { --alive; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int uses = 0;
};

TEST(ThreadOwned, OneObjectPerThreadDestroyedWhenTheThreadEnds) {
    static ThreadOwned<Counted> owned;
    Counted& mine = owned.get();
    ++mine.uses;
    EXPECT_EQ(&owned.get(), &mine);
    // This count includes the main thread's object, so the worker's first get() should raise it by
    // exactly one, and after join it should fall back once that thread's object is destroyed.
    const int before = alive.load();

    const Counted* theirs = nullptr;
    int their_uses = 0;
    std::thread other([&] {
        theirs = &owned.get();
        ++owned.get().uses;
        ++owned.get().uses;
        their_uses = owned.get().uses;
        EXPECT_EQ(alive.load(), before + 1);
    });
    other.join();

    EXPECT_NE(theirs, &mine);
    // All three increments land on the same per-thread object (0 to 2), while the main thread's
    // object keeps its single use.
    EXPECT_EQ(their_uses, 2);
    EXPECT_EQ(mine.uses, 1);
    EXPECT_EQ(alive.load(), before);
}

}  // namespace
}  // namespace varkle::sys
