#include <cstdio>
#include <string>
#include <vector>

#include "main/run.hpp"
#include "sys/output.hpp"

int main(int argc, char** argv) {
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
