#pragma once
// The word a method names its own object by, in the language of a rule ("python", "typescript", ...).

#include <string_view>

#include "policy/language.hpp"

namespace varkle::collectors::structural {

inline std::string_view receiver_word(std::string_view language) {
    return policy::language_named(language) == policy::Language::Python ? "self" : "this";
}

}  // namespace varkle::collectors::structural
