#pragma once
// The captured files as a list in path order, which is what a parallel map over them takes.

#include <vector>

#include "input/input.hpp"

namespace varkle::collectors::common {

using FileEntry = input::FileMap::value_type;

inline std::vector<const FileEntry*> file_entries(const input::FileMap& files) {
    std::vector<const FileEntry*> entries;
    entries.reserve(files.size());
    for (const FileEntry& entry : files) entries.push_back(&entry);
    return entries;
}

}  // namespace varkle::collectors::common
