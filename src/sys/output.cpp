#include "sys/output.hpp"

#include <cstdio>

namespace varkle::sys {

void write_stdout(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void write_stderr(std::string_view bytes) {
    std::fflush(stdout);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void flush_stdout() { std::fflush(stdout); }

}  // namespace varkle::sys
