#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "main/run.hpp"
#include "sys/failure_exit.hpp"
#include "sys/open_file_limit.hpp"
#include "sys/output.hpp"
#include "sys/standard_descriptors.hpp"
#include "text/quote.hpp"

namespace {

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto status = varkle::cli::run(args);
    varkle::sys::flush_stdout();
    if (!status.ok()) {
        // A message can name a file of the scanned tree, whose name may hold control characters.
        std::string message = "varkle: ";
        varkle::text::append_with_control_escapes(message, status.error());
        varkle::sys::write_stderr(message + "\n");
        return 2;
    }
    // Output that was lost is a failure of the command, whatever the command found.
    if (auto lost = varkle::sys::stdout_failure()) {
        varkle::sys::write_stderr("varkle: " + *lost + "\n");
        return 2;
    }
    return *status;
}

// The message of a command ended by an exception: exhaustion or a defect of the program itself. Written in pieces,
// without allocating, since memory may be what ran out.
void report_failure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        varkle::sys::write_stderr(varkle::sys::OUT_OF_MEMORY_MESSAGE);
    } catch (const std::exception& error) {  // varkle::InternalError and what libraries throw
        if (varkle::sys::thread_start_failed(error)) {
            varkle::sys::write_stderr(varkle::sys::OUT_OF_MEMORY_MESSAGE);
            return;
        }
        varkle::sys::write_stderr("varkle: internal error: ");
        varkle::sys::write_stderr(error.what());
        varkle::sys::write_stderr("\n");
    } catch (...) {
        varkle::sys::write_stderr("varkle: internal error: an exception of unknown type\n");
    }
}

// An exception can also end a thread that is not ours: the thread library's workers throw when a further worker
// cannot be started, and nothing of ours is on their stack to catch it. It is reported as main reports it, with
// status 2, instead of an abort; the first thread to get here reports, and any other waits for its exit.
[[noreturn]] void on_terminate() {
    if (!std::current_exception()) std::abort();
    varkle::sys::fail_process([] { report_failure(std::current_exception()); });
}

}  // namespace

// What a user causes comes back as a message; what reaches the handlers here is exhaustion or a defect of
// the program itself. Either way the command has failed: a message on standard error and status 2.
int main(int argc, char** argv) {
    varkle::sys::hold_standard_descriptors();
    std::set_terminate(on_terminate);
    // Capture takes a share of the soft limit on open files for the files it reads at once: the hard limit lets that
    // share be its largest.
    varkle::sys::raise_open_file_limit();
    try {
        return run(argc, argv);
    } catch (const std::exception&) {
        report_failure(std::current_exception());
    }
    return 2;
}
