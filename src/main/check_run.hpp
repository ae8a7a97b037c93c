#pragma once
// The check command: capture, scan, evidence, suppressions, excerpts, finish, then every output in a fixed
// order (report file, finding log, standard output, metrics snapshot).

#include <cstdint>

#include "main/command_line.hpp"
#include "sys/result.hpp"

namespace varkle::cli {

// The finished report's exit status (0, 1 or 2), or the message of a failure that ended the run.
Result<int> check(const CheckOptions& options);

}  // namespace varkle::cli
