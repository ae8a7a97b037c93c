#pragma once
// Large structures that a command holds until the process ends. Freed piece by piece, the report, the captured
// input and the collectors' model cost a large check a noticeable share of its time just before it ends, while
// the system takes the memory back whole. What is kept stays reachable, so leak checkers report nothing.

#include <memory>
#include <utility>
#include <vector>

namespace varkle::cli {

// Moves `value` where it is never destroyed. Only for what the process would hold until it ends anyway: each call
// keeps its memory for good.
template <typename T>
void keep_until_exit(T value) {
    static auto* const kept = new std::vector<std::shared_ptr<void>>();
    kept->push_back(std::make_shared<T>(std::move(value)));
}

}  // namespace varkle::cli
