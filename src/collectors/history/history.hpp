#pragma once
// Change coupling measured from the captured Git history: which areas of the project change together with
// a file, and how many areas one commit touches. An area (a responsibility) follows from a path alone.

#include <string>
#include <string_view>
#include <vector>

#include "evidence/bundle.hpp"
#include "input/input.hpp"

namespace varkle::collectors::history {

// The top-level directory of a path, or the stem of a file at the top level ("types.d.ts" gives "types.d").
std::string responsibility(std::string_view path);

// One observation per captured file that some commit changed, in path order. Empty without history.
std::vector<evidence::Observation> divergent_change(const input::Input& input);

// One observation per commit, newest first. Empty without history.
std::vector<evidence::Observation> shotgun_surgery(const input::Input& input);

}  // namespace varkle::collectors::history
