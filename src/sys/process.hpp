#pragma once
// Starting a child program with an argument vector (never a shell), standard input given or empty, and both
// output streams drained together so that a chatty child cannot block.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sys/result.hpp"

namespace varkle::sys {

struct ProcessRequest {
    std::string program;              // looked up on PATH when it holds no "/"
    std::vector<std::string> arguments;  // after the program name
    std::optional<std::string> directory;  // working directory of the child, by its path
    // Or a directory held open, which the child enters through this descriptor, never by a path; -1 for none.
    int directory_descriptor = -1;
    std::map<std::string, std::string> environment;  // set (or replaced) in the child's environment
    std::vector<std::string> unset_environment;      // removed from the child's environment
    // The child's standard input, read from an in-memory file at the child's own pace, so that no amount of it
    // can block the child's output; empty by default.
    std::string input;
};

struct ProcessResult {
    int status = 0;     // exit status; 128 + signal number when killed by a signal
    std::string out;
    std::string err;
};

// Fails when the program cannot be started or its output cannot be read; the message is the OS error text.
Result<ProcessResult> run_process(const ProcessRequest& request);

}  // namespace varkle::sys
