#pragma once
// Work begun on a thread of its own, so that the caller goes on meanwhile. When no thread can be started the
// future is empty (`valid()` is false) and the work, with what it holds, is dropped here: the caller does it
// itself when it needs it, or does without.

#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace varkle::parallel {

template <typename Work>
std::future<std::invoke_result_t<std::decay_t<Work>>> start_on_thread(Work&& work) {
    try {
        return std::async(std::launch::async, std::forward<Work>(work));
    } catch (const std::system_error&) {
        return {};
    }
}

}  // namespace varkle::parallel
