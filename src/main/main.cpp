#include <exception>
#include <new>
#include <string>
#include <vector>

#include "main/run.hpp"
#include "sys/output.hpp"

namespace {

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto status = varkle::cli::run(args);
    varkle::sys::flush_stdout();
    if (!status.ok()) {
        varkle::sys::write_stderr("varkle: " + status.error() + "\n");
        return 2;
    }
    // Output that was lost is a failure of the command, whatever the command found.
    if (auto lost = varkle::sys::stdout_failure()) {
        varkle::sys::write_stderr("varkle: " + *lost + "\n");
        return 2;
    }
    return *status;
}

}  // namespace

// What a user causes comes back as a message; what reaches the handlers here is exhaustion or a defect of
// the program itself. Either way the command has failed: a message on standard error and status 2.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        varkle::sys::write_stderr("varkle: out of memory\n");
    } catch (const std::exception& error) {  // varkle::InternalError and what libraries throw
        varkle::sys::write_stderr(std::string("varkle: internal error: ") + error.what() + "\n");
    }
    return 2;
}
