#pragma once
// Long text made on every core and handed over in order: the items 0 to `count` - 1 are cut into runs of
// `per_run` consecutive items, each run's text is made on one core, and the texts reach `take` in the items'
// order. Only one run per worker is held at once, so the text waiting to be handed over stays small.
//
//     bool written = parallel::ordered_runs(rows.size(), 256,
//         [&](std::size_t first, std::size_t end) { return text_of(rows, first, end); },
//         [&](std::string& text) { return sink.write(text); });
//
// `make_run(first, end)` returns the text of the items first to end - 1 and touches nothing shared; `take(text)`
// runs on the calling thread and returns false to stop. A list of one run or less is made on the calling thread.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "parallel/ordered_map.hpp"

namespace varkle::parallel {

template <typename MakeRun, typename Take>
bool ordered_runs(std::size_t count, std::size_t per_run, MakeRun make_run, Take take) {
    if (count <= per_run) {
        if (count == 0) return true;
        std::string text = make_run(std::size_t{0}, count);
        return take(text);
    }
    const std::size_t at_once = per_run * worker_count();
    for (std::size_t start = 0; start < count; start += at_once) {
        const std::size_t end = std::min(count, start + at_once);
        const std::size_t runs = (end - start + per_run - 1) / per_run;
        std::vector<std::string> texts = ordered_map<std::string>(Positions{runs}, [] { return 0; },
                                                                  [&](int, std::size_t run) {
                                                                      const std::size_t first = start + run * per_run;
                                                                      return make_run(first,
                                                                                      std::min(end, first + per_run));
                                                                  });
        for (std::string& text : texts)
            if (!take(text)) return false;
    }
    return true;
}

}  // namespace varkle::parallel
