/*
 * Ends the process from any thread after a failure, letting one thread report and clean up, and
 * tells apart exceptions that mean a thread could not start.
 */
#include "sys/failure_exit.hpp"

#include <unistd.h>

#include <atomic>
#include <string_view>
#include <system_error>

#include "sys/output.hpp"
#include "sys/pending_temporaries.hpp"

namespace varkle::sys {

void fail_process(void (*report)()) noexcept {
    static std::atomic_flag reported = ATOMIC_FLAG_INIT;
    // test_and_set returns the earlier value, so only the first caller sees false. Later callers
    // pause until that caller's _exit ends the process.
    if (!reported.test_and_set()) {
        report();
        remove_pending_temporaries();
        _exit(2);
    }
    for (;;) pause();
}

bool thread_start_failed(const std::exception& error) noexcept {
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return system->code() == std::errc::resource_unavailable_try_again;
    return std::string_view(error.what()).starts_with("pthread_create has failed");
}

void fail_out_of_memory() noexcept {
    fail_process([] { write_stderr(OUT_OF_MEMORY_MESSAGE); });
}

}  // namespace varkle::sys
