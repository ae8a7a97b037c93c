#pragma once
// A map over a list on the shared work-stealing pool, with per-worker state, whose results come back in the
// order of the list whatever order the work ran in; `for_each_index` for work that fills slots of its own; and
// the thread limit of the pool.
//
//     std::vector<Analysis> results = parallel::ordered_map<Analysis>(
//         files, [] { return ParserPool{}; },
//         [&](ParserPool& pool, const File& file) { return analyse(file, pool); });
//
// A unit of work is a contiguous run of items that one worker processes; `make_state` runs once when the unit
// starts and the state is used by that unit only, so it is never shared between threads. An exception thrown
// by `map` reaches the caller.

#include <algorithm>
#include <cstddef>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace varkle::parallel {

// Caps the number of threads of later maps; 0 restores the default (every core). Results never depend on it;
// tests set it to show that. With a limit of one, maps run on the calling thread and the pool is never started.
void set_thread_limit(std::size_t threads);
std::size_t thread_limit();
// How many threads a map may use: the limit, or every core this process may run on.
std::size_t worker_count();

// For its lifetime, unless `small` is false, maps run on the calling thread alone, for work whose input is too
// small to pay for starting and waking the pool's threads. A limit set before is kept.
class SerialForSmallInput {
public:
    explicit SerialForSmallInput(bool small);
    ~SerialForSmallInput();
    SerialForSmallInput(const SerialForSmallInput&) = delete;
    SerialForSmallInput& operator=(const SerialForSmallInput&) = delete;

private:
    bool limited_ = false;
};

namespace detail {

// Runs `body` in an arena of the configured size, or on the shared pool without a limit.
template <typename Body>
void within_thread_limit(Body body) {
    const std::size_t limit = thread_limit();
    if (limit == 0) {
        body();
    } else {
        tbb::task_arena arena(static_cast<int>(std::min<std::size_t>(limit, 1024)));
        arena.execute(body);
    }
}

}  // namespace detail

// The positions 0 to `count` - 1, as items for `ordered_map`. (`std::views::iota` does the same, but not with
// every compiler and standard library this builds with.)
struct Positions {
    std::size_t count = 0;
    std::size_t size() const { return count; }
    std::size_t operator[](std::size_t index) const { return index; }
};

// `items` is anything with `size()` and `[]` by position: a vector, a span, or `Positions` to map over positions.
template <typename Result, typename Items, typename MakeState, typename Map>
std::vector<Result> ordered_map(const Items& items, MakeState make_state, Map map) {
    std::vector<Result> results(items.size());
    if (thread_limit() == 1) {
        if (items.size() == 0) return results;
        auto state = make_state();
        for (std::size_t i = 0; i != items.size(); ++i) results[i] = map(state, items[i]);
        return results;
    }
    auto run = [&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, items.size()),
                          [&](const tbb::blocked_range<std::size_t>& unit) {
                              auto state = make_state();
                              for (std::size_t i = unit.begin(); i != unit.end(); ++i) {
                                  results[i] = map(state, items[i]);
                              }
                          });
    };
    detail::within_thread_limit(run);
    return results;
}

// `visit(i)` for every i below `count`, in any order and on any thread: for work that fills slots the caller
// owns, one per index, so that no two calls touch the same data.
template <typename Visit>
void for_each_index(std::size_t count, Visit visit) {
    if (thread_limit() == 1) {
        for (std::size_t i = 0; i != count; ++i) visit(i);
        return;
    }
    detail::within_thread_limit([&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t>& unit) {
            for (std::size_t i = unit.begin(); i != unit.end(); ++i) visit(i);
        });
    });
}

}  // namespace varkle::parallel
