#pragma once
// At most one observation per item of a list, the items read on every core: for lists where most items make
// one.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "collectors/common/observation.hpp"
#include "parallel/ordered_map.hpp"

namespace varkle::collectors::common {

// `observe(item)` answers the item's observation, if it has one; the observations come in item order. Each is
// moved straight into its place in the result, which is then closed up over the items that made none: large
// runs of observations fill one buffer of fresh memory rather than a buffer of optional ones and a copy.
template <typename Items, typename Observe>
void observe_each(const Items& items, Observe observe, Observations& into) {
    const std::size_t base = into.size();
    into.resize(base + items.size());
    std::vector<char> made(items.size(), 0);
    parallel::for_each_index(items.size(), [&](std::size_t i) {
        std::optional<evidence::Observation> found = observe(items[i]);
        if (!found) return;
        into[base + i] = std::move(*found);
        made[i] = 1;
    });
    std::size_t kept = base;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!made[i]) continue;
        if (kept != base + i) into[kept] = std::move(into[base + i]);
        ++kept;
    }
    into.resize(kept);
}

template <typename Items, typename Observe>
Observations observe_each(const Items& items, Observe observe) {
    Observations made;
    observe_each(items, std::move(observe), made);
    return made;
}

}  // namespace varkle::collectors::common
