#pragma once
// Paths as the operating system sees them: components, the current and the temporary directory, creating
// directories with their ancestors and resolving links.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/result.hpp"

namespace varkle::sys {

// The names between the separators, empty names and "." left out: "x/c/", "x/c/." and "x/c" all end in "c",
// and "/" has none. ".." is kept as a name.
std::vector<std::string> path_components(std::string_view path);

// The components joined under "/": an absolute path ("/" for none).
std::string absolute_path(const std::vector<std::string>& components);

// On failure the message is the OS error text.
Result<std::string> current_directory();

// $TMPDIR when it is set and not empty, else "/tmp". Reads no other variable.
std::string temporary_directory();

// Creates an absolute directory path with every missing ancestor (mode `mode` before the umask); directories that
// exist already are fine. False when the path does not end up as a directory.
bool create_directories(const std::string& path, mode_t mode);

// The absolute path with every link, "." and ".." resolved; none when it cannot be resolved.
std::optional<std::string> canonical_path(const std::string& path);

// Whether two paths name one file: the same existing file, by whatever spelling or link (by device and inode), or,
// when neither exists yet, the same name in the same folder (by the folder's device and inode) that creating them
// would make ("x", "./x" and "/work/x" run in /work, a link that leads nowhere and the name it leads to, or one
// folder reached through two mounts of it), or the same descriptor.
bool same_file(const std::string& first, const std::string& second);

}  // namespace varkle::sys
