#include "parallel/ordered_map.hpp"

#include <atomic>

namespace varkle::parallel {

namespace {

std::atomic<std::size_t> limit{0};

}  // namespace

void set_thread_limit(std::size_t threads) { limit.store(threads, std::memory_order_relaxed); }

std::size_t thread_limit() { return limit.load(std::memory_order_relaxed); }

}  // namespace varkle::parallel
