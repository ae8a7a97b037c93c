#pragma once
// Reading a child's standard output and error together to their ends, so that a child filling one pipe
// cannot block while the other is read.

#include <poll.h>

#include <string>

#include "sys/result.hpp"

namespace varkle::sys {

using PollFunction = int (*)(pollfd*, nfds_t, int);

// Reads both descriptors until each reports its end, appending to `out` and `err`, and closes them. An
// interrupted wait is repeated; any other failure of `poll` or `read` is the OS error text, with whatever was
// read so far left in the strings. `poll` is the system call, replaceable to test its failure.
Result<void> drain_pipes(int out_fd, int err_fd, std::string& out, std::string& err, PollFunction poll = ::poll);

}  // namespace varkle::sys
