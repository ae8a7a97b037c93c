#pragma once
// Strict accessors among a class's direct methods: a body of one statement that returns a field of the
// receiver, or that assigns the method's only ordinary parameter to such a field. Accessors and constructors
// are methods but no operations.

#include <tree_sitter/api.h>

#include <string_view>
#include <vector>

#include "portable/extract/state.hpp"

namespace varkle::portable::extract {

// The state of a direct method when its node is entered.
AccessorState accessor_state(TSNode function, std::string_view symbol, const std::vector<Parameter>& parameters,
                             const ExtractionState& state);

// Judges an entered node for every undecided accessor state on the function stack, outermost first.
void update_accessors(TSNode node, ExtractionState& state);

// In Python an attribute of "self" or "cls", in TypeScript a member of "this".
bool receiver_field(TSNode node, const ExtractionState& state);

}  // namespace varkle::portable::extract
