#pragma once
// Cyclomatic complexity of a function body's code-only text, as the function-risk (CRAP) collector counts it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "policy/language.hpp"

namespace varkle::collectors::common {

// Decision points of the body plus one: the words if, elif, for, while, case and catch, each "&&" and "||",
// and in Rust each match arm ("=>").
std::uint64_t cyclomatic_complexity(std::string_view body, std::optional<policy::Language> language);

}  // namespace varkle::collectors::common
