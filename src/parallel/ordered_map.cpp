/*
 * Keeps the process-wide thread limit in one relaxed atomic that maps and `worker_count` read, and
 * lets `SerialForSmallInput` hold it at one for a scope.
 */
#include "parallel/ordered_map.hpp"

#include <atomic>

namespace varkle::parallel {

namespace {

std::atomic<std::size_t> limit{0};

}  // namespace

void set_thread_limit(std::size_t threads) { limit.store(threads, std::memory_order_relaxed); }

std::size_t thread_limit() { return limit.load(std::memory_order_relaxed); }

std::size_t worker_count() {
    // Asking the library for its concurrency would start it.
    if (thread_limit() == 1) return 1;
    const auto cores = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
    const std::size_t capped = thread_limit();
    return capped == 0 ? cores : std::min(capped, cores);
}

SerialForSmallInput::SerialForSmallInput(bool small) {
    std::size_t unset = 0;
    // The exchange succeeds only while the limit is 0, so a limit set before is neither replaced
    // here nor cleared by the destructor.
    if (small) limited_ = limit.compare_exchange_strong(unset, 1, std::memory_order_relaxed);
}

SerialForSmallInput::~SerialForSmallInput() {
    if (limited_) limit.store(0, std::memory_order_relaxed);
}

}  // namespace varkle::parallel
