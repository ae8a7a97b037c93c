// Structures handed over to be freed are freed on another thread, and all of them by the time the wait returns.

#include "main/released_on_thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace varkle::cli {
namespace {

struct Freed {
    std::atomic<int>* count;
    std::atomic<bool>* elsewhere;
    std::thread::id maker = std::this_thread::get_id();
    Freed(std::atomic<int>& c, std::atomic<bool>& e) : count(&c), elsewhere(&e) {}
    Freed(Freed&& other) noexcept : count(other.count), elsewhere(other.elsewhere) { other.count = nullptr; }
    ~Freed() {
        if (count == nullptr) return;
        if (std::this_thread::get_id() != maker) elsewhere->store(true);
        ++*count;
    }
};

TEST(ReleasedOnThread, FreedAwayFromTheCallerAndAllByTheWait) {
    std::atomic<int> count{0};
    std::atomic<bool> elsewhere{false};
    for (int i = 0; i < 20; ++i) release_on_thread(Freed(count, elsewhere));
    wait_for_releases();
    EXPECT_EQ(count.load(), 20);
    EXPECT_TRUE(elsewhere.load());
}

}  // namespace
}  // namespace varkle::cli
