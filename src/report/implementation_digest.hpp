#pragma once
// The digest that ties a report to the build that produced it: every file built into the program, taken
// from the embedded copies, so it never depends on files present at run time.

#include <string>
#include <string_view>
#include <vector>

namespace varkle::report {

// One part of the digest: the bytes of one file, or the files of one source folder in path order, hashed as
// their concatenation without copying them.
using DigestPart = std::vector<std::string_view>;

// The parts in digest order.
std::vector<DigestPart> implementation_digest_parts();
// input::digest over those parts, each part the concatenation of its pieces.
std::string computed_implementation_digest();
// The same digest, worked out once by the build (src/report/implementation_digest_tool.cpp writes the file that
// defines it): it is the same for every run of the program, and hashing the embedded files cost each run a few
// milliseconds of processor time.
const std::string& implementation_digest();

}  // namespace varkle::report
