#pragma once
// The identity of the build's fact analysis, part of every facts-cache key: an entry written by a build whose
// analysis code or pinned grammars differ is never found, so nothing has to invalidate it.

#include <string>

namespace varkle::portable::cache {

// 64 lowercase hexadecimal characters, computed once per process.
const std::string& implementation_identity();

}  // namespace varkle::portable::cache
