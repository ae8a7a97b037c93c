#pragma once
// Groups the captured source files by the runtime manifests above them.

#include <vector>

#include "input/input.hpp"

namespace varkle::input {

// Every source file belongs to the deepest manifest directory that is its ancestor, or to "__unowned__".
// Only the keys of the two maps are read; every key of manifests must be a runtime manifest name.
std::vector<Implementation> implementations(const FileMap& files, const FileMap& manifests);

}  // namespace varkle::input
