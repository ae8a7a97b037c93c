#pragma once
// Directives by language: the comment marker and the patterns, from the language's row.

#include <string>
#include <string_view>

#include "policy/language.hpp"

namespace varkle::suppressions {

using policy::Language;

// The word every directive carries after its comment marker.
inline constexpr std::string_view MARKER_WORD = "varkle:";

// The trimmed line begins with the language's comment marker.
bool passes_marker_test(Language language, std::string_view trimmed_line);

// The trimmed line passes the marker test and holds the marker word anywhere: a directive, valid or not.
bool mentions_marker(Language language, std::string_view trimmed_line);

// The directive pattern, anchored at both ends; group 1 is the rule id, group 2 the reason.
std::string directive_pattern(Language language);

}  // namespace varkle::suppressions
