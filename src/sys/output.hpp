#pragma once
// Standard output and error as byte streams; a failed write to a closed pipe is not the program's fault.

#include <string_view>

namespace varkle::sys {

void write_stdout(std::string_view bytes);
void write_stderr(std::string_view bytes);
void flush_stdout();

}  // namespace varkle::sys
