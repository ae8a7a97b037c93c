#include "parallel/ordered_map.hpp"

#include <atomic>

namespace varkle::parallel {

namespace {

std::atomic<std::size_t> limit{0};

}  // namespace

void set_thread_limit(std::size_t threads) { limit.store(threads, std::memory_order_relaxed); }

std::size_t thread_limit() { return limit.load(std::memory_order_relaxed); }

std::size_t worker_count() {
    const auto cores = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
    const std::size_t capped = thread_limit();
    return capped == 0 ? cores : std::min(capped, cores);
}

void start_pool() {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, 1), [](const tbb::blocked_range<std::size_t>&) {});
}

}  // namespace varkle::parallel
