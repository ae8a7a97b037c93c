#pragma once
// Reading the Git index listing and checking the paths that a staged capture looks up or takes.

#include <map>
#include <string>
#include <string_view>

#include "sys/result.hpp"

namespace varkle::input {

struct IndexEntry {
    std::string mode;       // as Git prints it, for example "100644"
    std::string object_id;  // the blob's hexadecimal id
};

// Staged path (relative to the repository's top-level directory) to its entry.
using IndexEntries = std::map<std::string, IndexEntry>;

// A --policy or --evidence value in staged mode: repository-relative, without "/" at the start, a leading
// "." piece or any ".." piece, and UTF-8. The path is used as written, never normalised.
Result<void> validate_staged_policy_path(std::string_view path);

// The output of "ls-files --stage -z": every entry must be UTF-8, well formed, at stage 0 and unique.
Result<IndexEntries> parse_index(std::string_view listing);

// A staged source or manifest path must be made of plain names and hold no backslash.
Result<void> validate_staged_path(std::string_view path);

// Modes of a regular file in the index (plain or executable).
bool regular_file_mode(std::string_view mode);

}  // namespace varkle::input
