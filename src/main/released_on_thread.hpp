#pragma once
// Large structures that a check is done with, freed on a thread of their own while it goes on: the scan's facts
// and the collectors' model take a large check tens of milliseconds to free on one core.

#include <future>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "parallel/start_on_thread.hpp"

namespace varkle::cli {

namespace detail {

struct Releases {
    std::mutex guard;
    std::vector<std::future<void>> running;
};

inline Releases& releases() {
    static Releases all;
    return all;
}

}  // namespace detail

// Frees `value` on a thread of its own, or here when no thread can be started.
template <typename T>
void release_on_thread(T value) {
    auto held = std::make_unique<T>(std::move(value));
    detail::Releases& releases = detail::releases();
    std::lock_guard lock(releases.guard);
    // Freed inside the task, which keeps only the empty pointer afterwards. Should no thread start, the task and
    // what it holds are freed here.
    std::future<void> running = parallel::start_on_thread([held = std::move(held)]() mutable { held.reset(); });
    if (running.valid()) releases.running.push_back(std::move(running));
}

// Waits until everything handed to `release_on_thread` so far is freed.
inline void wait_for_releases() {
    detail::Releases& releases = detail::releases();
    std::lock_guard lock(releases.guard);
    releases.running.clear();  // a future of std::async waits for its task when destroyed
}

}  // namespace varkle::cli
