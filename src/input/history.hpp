#pragma once
// The bounded Git history of the scanned root: recent commits with the captured source files they changed.

#include <string>
#include <string_view>

#include "input/input.hpp"

namespace varkle::input {

// Never fails: outside a work tree, without git, or on unreadable output the history is not available;
// a repository without commits gives an available history without commits.
History captured_history(const std::string& directory, const FileMap& files);

// The history command's output (NUL-separated records) turned into commits that changed captured files.
History parse_history(std::string_view output, const FileMap& files);

}  // namespace varkle::input
