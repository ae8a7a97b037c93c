#pragma once
// The digest that ties a report to the build that produced it: every file built into the program, taken
// from the embedded copies, so it never depends on files present at run time.

#include <string>
#include <string_view>
#include <vector>

namespace varkle::report {

// The parts in digest order, each the bytes of one file or the concatenated files of one source folder.
std::vector<std::string> implementation_digest_parts();
// input::digest over those parts; computed once per process.
const std::string& implementation_digest();

}  // namespace varkle::report
