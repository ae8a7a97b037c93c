#pragma once
// Standard output and error as byte streams. A failed write or flush of standard output (a full disk, a closed
// descriptor) is kept: later writes are dropped, and the caller asks for the failure once at the end, so a
// command never reports success for output that was lost.

#include <optional>
#include <string>
#include <string_view>

namespace varkle::sys {

void write_stdout(std::string_view bytes);
// Flushes standard output first, so both streams keep their order on a terminal.
void write_stderr(std::string_view bytes);
void flush_stdout();

// "cannot write to standard output: " and the OS error text of the first failed write or flush, if any.
std::optional<std::string> stdout_failure();

}  // namespace varkle::sys
