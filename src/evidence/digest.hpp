#pragma once
// The fingerprint of an evidence file's exact bytes, which binds the file to the report.

#include <string>
#include <string_view>

namespace varkle::evidence {

// 64 lowercase hexadecimal digits; any change of the bytes changes it.
std::string digest(std::string_view bytes);

}  // namespace varkle::evidence
