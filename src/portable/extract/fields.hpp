#pragma once
// A class's distinct field names: in Python the targets of assignments in the class body and the receiver
// attributes its direct methods assign, in TypeScript the field definitions of the class body and the
// constructor's parameter properties.

#include <tree_sitter/api.h>

#include "portable/extract/state.hpp"

namespace varkle::portable::extract {

// Pushes an assignment target when a Python assignment may name fields of the innermost class.
void start_python_assignment(TSNode node, ExtractionState& state);

// Adds the field name an entered node gives, if any.
void update_class_field(TSNode node, ExtractionState& state);

}  // namespace varkle::portable::extract
