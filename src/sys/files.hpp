#pragma once
// Whole-file reads and writes with the operating system's error texts.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "sys/result.hpp"

namespace varkle::sys {

// Reads from an open descriptor to its end. More than `limit` bytes fail with the OS text of EFBIG.
Result<std::string> read_all(int fd, std::size_t limit = std::numeric_limits<std::size_t>::max());

// Writes every byte to an open descriptor, going on after short writes.
Result<void> write_all(int fd, std::string_view bytes);

// Reads a file opened for reading whole: a directory fails with the OS text of EISDIR, anything else but a regular
// file with "not a regular file".
Result<std::string> read_opened_file(int fd);

// Reads a regular file whole. A name that is not a regular file (directory, FIFO, socket, device) is refused
// without opening it for reading, so a hostile tree can never block a run.
// On failure the message is the OS error text (no context words).
Result<std::string> read_file(const std::string& path);

// Reads a file the user named on the command line (a policy, an evidence file). Besides regular files it reads
// pipes and character devices to their end, so `--policy <(...)` works; directories are still refused.
Result<std::string> read_named_file(const std::string& path);

// Creates the file or replaces it whole, as a ReplacedFile: a failed write leaves an earlier file as it was. On
// failure the message is the OS error text.
Result<void> write_file(const std::string& path, std::string_view bytes);

}  // namespace varkle::sys
