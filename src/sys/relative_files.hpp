#pragma once
// Files and directories opened relative to an open directory, never through a symbolic link at the name, so
// that a path swapped after the directory was opened cannot redirect the operation. The descriptors are
// close-on-exec. Failures give an invalid descriptor or false; callers that must stay silent need no text.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "sys/descriptor.hpp"

namespace varkle::sys {

// The directory `name` inside `directory`, read-only.
Descriptor open_directory_at(int directory, const std::string& name);
// The same, with the error number of a failure in `error`: ELOOP when `name` is a symbolic link.
Descriptor open_directory_at(int directory, const std::string& name, int& error);

// "/" and then each component in turn: a link anywhere along the way fails the open.
Descriptor open_directory_path(const std::vector<std::string>& components);

// Creates the directory `name` inside `directory`; an entry that exists already, of any type, counts as done.
bool make_directory_at(int directory, const std::string& name, mode_t mode);

// The regular file `name` inside `directory`, read-only. The open does not wait on a FIFO or a device, and
// anything but a regular file is closed again.
Descriptor open_regular_file_at(int directory, const std::string& name);

// The file at `relative` (plain names joined by "/") below `directory`, read-only, reached through no symbolic
// link: each folder is opened in turn relative to the one before. The open does not wait on a FIFO or a device.
// On failure the descriptor is invalid and `error` holds the error number, ELOOP when a component is a link.
Descriptor open_file_below(int directory, std::string_view relative, int& error);

// Creates the file `name` inside `directory` for writing; fails when anything, a link included, stands there.
Descriptor create_exclusive_at(int directory, const std::string& name, mode_t mode);

// True when the open file or directory belongs to the effective user and neither its group nor others may
// write to it.
bool private_to_user(int fd);

}  // namespace varkle::sys
