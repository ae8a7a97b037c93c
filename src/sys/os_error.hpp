#pragma once
// The operating system's text for an error number: its description, then " (os error N)".

#include <string>

namespace varkle::sys {

std::string os_error(int error_number);

// The same for the calling thread's current errno.
std::string last_os_error();

}  // namespace varkle::sys
