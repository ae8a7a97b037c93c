#pragma once
// Ending the process for failures that cannot travel back to `main` as an exception: an exception that ends a
// thread the program did not start, or memory running out inside a C library that has no way to report it.

#include <exception>
#include <string_view>

namespace varkle::sys {

inline constexpr std::string_view OUT_OF_MEMORY_MESSAGE = "varkle: out of memory\n";

// Calls `report` (which writes the message to standard error), removes the pending temporary output files and
// ends the process with status 2 at once. Of several threads failing together only the first reports; the others
// wait for the end.
[[noreturn]] void fail_process(void (*report)()) noexcept;

// Whether the exception says that a thread could not be started: the thread library's (which names pthread_create in
// its text) or std::thread's resource error. Either is the process out of memory for a stack, or of threads: a
// resource that ran out, reported as memory is, never a defect.
bool thread_start_failed(const std::exception& error) noexcept;

// fail_process with OUT_OF_MEMORY_MESSAGE.
[[noreturn]] void fail_out_of_memory() noexcept;

}  // namespace varkle::sys
