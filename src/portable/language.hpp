#pragma once
// The grammar a captured file of the portable scan is parsed with.

#include <string>

#include "policy/language.hpp"
#include "policy/registry.hpp"
#include "sys/result.hpp"
#include "treesitter/language.hpp"

namespace varkle::portable {

// The grammar of a file: Python for the Python pack; for TypeScript, TSX when the path's extension is exactly
// "tsx", else TypeScript. Any other language: "unsupported portable language: {language}".
Result<treesitter::Grammar> language(const std::string& path, const policy::Registry& registry);

}  // namespace varkle::portable
