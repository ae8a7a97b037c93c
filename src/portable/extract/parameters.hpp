#pragma once
// The declared parameters of a function node, in order, each its name and type annotation with white space
// removed. Splat and rest markers stay on the names, and receivers (self, cls, an explicit this) stay in the
// list: whoever reads the parameters filters them.

#include <tree_sitter/api.h>

#include <string_view>
#include <vector>

#include "portable/extract/kinds.hpp"
#include "portable/facts.hpp"

namespace varkle::portable::extract {

std::vector<Parameter> parameters(TSNode function, std::string_view source, const GrammarKinds& kinds);

}  // namespace varkle::portable::extract
