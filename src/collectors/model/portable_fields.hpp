#pragma once
// The fields of a Python or TypeScript class: declared slots, TypeScript constructor parameter properties,
// and empty values assigned through the receiver.

#include <tree_sitter/api.h>

#include <string_view>
#include <vector>

#include "collectors/model/portable_nodes.hpp"
#include "collectors/model/source_model.hpp"

namespace varkle::collectors::model {

// In ascending byte order of the name. Declared slots and parameter properties are read from `source`, the
// receiver assignments from `code` (the file's code-only text). Fails only when a search exceeds the
// expression engine's limits, with its message.
Result<std::vector<FieldFact>> class_fields(TSNode node, std::string_view source, std::string_view code,
                                            const policy::TreeKinds& language);

}  // namespace varkle::collectors::model
