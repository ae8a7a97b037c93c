#pragma once
// Whether an authored type text names one of a language's primitive types.

#include <string_view>

namespace varkle::collectors::common {

// `language` is the part of a rule id before its first "."; any other name has no primitives. The text is
// compared after trimming Unicode white space at both ends and deleting every inner U+0020 space.
bool primitive_type(std::string_view language, std::string_view type_text);

}  // namespace varkle::collectors::common
