#pragma once
// Independent jobs begun on the pool ahead of the caller, who takes their results one by one in its own order.
// Taking a job that no thread has begun runs it on the calling thread, so a pool without free workers (one core,
// a limit of one thread) does the jobs in the caller's order, exactly as if they had never been begun ahead.
//
//     parallel::Ahead<Counts> ahead(rules.size(), [&](std::size_t i) { return count(rules[i]); });
//     for (std::size_t i = 0; i < rules.size(); ++i) record(ahead.take(i));
//
// A job touches nothing that another job or the caller writes meanwhile. An exception it throws reaches the caller
// from `take`. Jobs not taken by the time the object goes are not begun any more; those running are waited for.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "parallel/ordered_map.hpp"

namespace varkle::parallel {

template <typename Result>
class Ahead {
public:
    Ahead(std::size_t count, std::function<Result(std::size_t)> job)
        : job_(std::move(job)), slots_(count), arena_(arena_size()) {
        // Without a second thread nothing could run them ahead: `take` runs every job itself.
        if (worker_count() < 2) return;
        begun_ = true;
        arena_.execute([&] {
            for (std::size_t i = 0; i < count; ++i) group_.run([this, i] { run_if_unclaimed(i); });
        });
    }

    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;

    ~Ahead() {
        {
            std::lock_guard lock(guard_);
            for (Slot& slot : slots_) slot.claimed = true;
        }
        if (begun_) arena_.execute([&] { group_.wait(); });
    }

    // Job `index`'s result; each index is taken at most once.
    Result take(std::size_t index) {
        Slot& slot = slots_.at(index);
        std::unique_lock lock(guard_);
        if (!slot.claimed) {
            slot.claimed = true;
            lock.unlock();
            return job_(index);
        }
        done_.wait(lock, [&] { return slot.finished; });
        if (slot.failure) std::rethrow_exception(slot.failure);
        return std::move(*slot.result);
    }

private:
    struct Slot {
        bool claimed = false;
        bool finished = false;
        std::optional<Result> result;
        std::exception_ptr failure;
    };

    static int arena_size() {
        const std::size_t limit = thread_limit();
        return limit == 0 ? tbb::task_arena::automatic : static_cast<int>(std::min<std::size_t>(limit, 1024));
    }

    void run_if_unclaimed(std::size_t index) {
        Slot& slot = slots_[index];
        {
            std::lock_guard lock(guard_);
            if (slot.claimed) return;
            slot.claimed = true;
        }
        std::optional<Result> result;
        std::exception_ptr failure;
        try {
            result.emplace(job_(index));
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(guard_);
            slot.result = std::move(result);
            slot.failure = failure;
            slot.finished = true;
        }
        done_.notify_all();
    }

    std::function<Result(std::size_t)> job_;
    std::vector<Slot> slots_;
    std::mutex guard_;
    std::condition_variable done_;
    tbb::task_arena arena_;
    tbb::task_group group_;
    bool begun_ = false;  // whether jobs went to the pool, which is then started
};

}  // namespace varkle::parallel
