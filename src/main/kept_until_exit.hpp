#pragma once
// Large structures that a command holds until the process ends. Freed piece by piece, the report and the captured
// input cost a large check a noticeable share of its time just before it ends, while the system takes the memory
// back whole.

#include <memory>
#include <utility>
#include <vector>

#include "sys/sanitizers.hpp"

namespace varkle::cli {

#if defined(VARKLE_ADDRESS_SANITIZER)
inline constexpr bool LEAKS_CHECKED = true;
#else
inline constexpr bool LEAKS_CHECKED = false;
#endif

// Moves `value` where it is never destroyed. Only for what the process would hold until it ends anyway: each call
// keeps its memory for good. Under the leak checker the value is destroyed as usual: the checker does not look
// inside the large blocks that the report's lists are mapped in, so what they refer to would seem lost.
template <typename T>
void keep_until_exit(T value) {
    if constexpr (LEAKS_CHECKED) {
        return;
    } else {
        static auto* const kept = new std::vector<std::shared_ptr<void>>();
        kept->push_back(std::make_shared<T>(std::move(value)));
    }
}

}  // namespace varkle::cli
