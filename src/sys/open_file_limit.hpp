#pragma once
// The process's limit on open files.

#include <cstddef>

namespace varkle::sys {

// Raises the soft limit on open files to the hard one, so that a deep or wide tree is not refused below what the
// system allows; where that fails the limit stays as it was.
void raise_open_file_limit();

// The soft limit on open files now; a large number when there is none or it cannot be read.
std::size_t open_file_limit();

}  // namespace varkle::sys
