#pragma once
// Scratch state for the maps of `ordered_map`, one per thread that asks for it, made on first use and kept for
// the owner's lifetime, so that large scratch (a stamp per record, say) is made once per thread rather than per
// unit of work. Only for work that does not wait for other parallel work while it holds its state: a thread
// then never runs two maps with one state at a time.
//
//     parallel::PerThread<Scratch> scratches([&] { return Scratch(records); });
//     parallel::ordered_map<Probe>(parallel::Positions{n}, [] { return 0; },
//                                  [&](int, std::size_t i) { return probe(i, scratches.local()); });

#include <tbb/enumerable_thread_specific.h>

namespace varkle::parallel {

template <typename State>
class PerThread {
public:
    template <typename Make>
    explicit PerThread(Make make) : states_(make) {}

    State& local() { return states_.local(); }

private:
    tbb::enumerable_thread_specific<State> states_;
};

}  // namespace varkle::parallel
