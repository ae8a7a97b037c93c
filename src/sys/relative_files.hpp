#pragma once
// Files and directories opened relative to an open directory, never through a symbolic link at the name, so
// that a path swapped after the directory was opened cannot redirect the operation. The descriptors are
// close-on-exec. Failures give an invalid descriptor or false; callers that must stay silent need no text.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sys/descriptor.hpp"
#include "sys/folder_path.hpp"

namespace varkle::sys {

// The directory `name` inside `directory`, read-only.
Descriptor open_directory_at(int directory, const std::string& name);
// The same, with the error number of a failure in `error`: ELOOP when `name` is a symbolic link.
Descriptor open_directory_at(int directory, const std::string& name, int& error);

// "/" and then each component in turn: a link anywhere along the way fails the open.
Descriptor open_directory_path(const std::vector<std::string>& components);
// The same, with the error number of a failure in `error`: ELOOP when a component is a symbolic link.
Descriptor open_directory_path(const std::vector<std::string>& components, int& error);

// Creates the directory `name` inside `directory`; an entry that exists already, of any type, counts as done.
bool make_directory_at(int directory, const std::string& name, mode_t mode);

// The regular file `name` inside `directory`, read-only. The open does not wait on a FIFO or a device, and
// anything but a regular file is closed again.
Descriptor open_regular_file_at(int directory, const std::string& name);
// The same; on failure `error` holds the error number, EISDIR or EINVAL for a directory or anything else that is not
// a regular file.
Descriptor open_regular_file_at(int directory, const std::string& name, int& error);

// The regular file at `path` (names joined by "/", ".." among them): from "/" when the path is absolute, else from
// `directory`, each folder entered in turn through no link. The open does not wait on a FIFO or a device. On failure
// the descriptor is invalid and `error` holds the error number: ENOENT or ENOTDIR where nothing leads to the file,
// ELOOP for a link on the way, EISDIR or EINVAL for a directory or anything else that is not a regular file.
Descriptor open_regular_file_along(int directory, std::string_view path, int& error);

// Files below one directory, opened one after another through no symbolic link. The path of folders to the last
// file stays entered, and the folders it shares with the next are not entered again, so files taken in a walk's
// order cost an open each however deep they lie; of that path, at most `kept` folders are open (`FolderPath`).
class FilesBelow {
public:
    FilesBelow(int directory, std::size_t kept) : folders_(directory, kept) {}

    // The file at `relative` (plain names joined by "/"), read-only: each folder not already entered is entered in
    // turn from the one before. The open does not wait on a FIFO or a device. On failure the descriptor is invalid
    // and `error` holds the error number, ELOOP when a component is a link.
    Descriptor open(std::string_view relative, int& error);

private:
    FolderPath folders_;
};

// Creates the file `name` inside `directory` for writing; fails when anything, a link included, stands there.
Descriptor create_exclusive_at(int directory, const std::string& name, mode_t mode);

// True when the open file or directory belongs to the effective user and neither its group nor others may
// write to it.
bool private_to_user(int fd);

}  // namespace varkle::sys
