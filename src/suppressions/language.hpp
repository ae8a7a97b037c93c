#pragma once
// What differs between the languages that directives are written in: the comment marker and the patterns.

#include <string>
#include <string_view>

namespace varkle::suppressions {

enum class Language { Rust, Python, TypeScript };

// The word every directive carries after its comment marker.
inline constexpr std::string_view MARKER_WORD = "varkle:";

// The registry's language name; any other name is a defect (std::logic_error "validated language").
Language language_named(std::string_view name);

// "//" for Rust and TypeScript, "#" for Python.
std::string_view comment_marker(Language language);

// The trimmed line begins with the marker (and, for "//", holds at least its two bytes).
bool passes_marker_test(Language language, std::string_view trimmed_line);

// The trimmed line passes the marker test and holds the marker word anywhere: a directive, valid or not.
bool mentions_marker(Language language, std::string_view trimmed_line);

// The directive pattern, anchored at both ends; group 1 is the rule id, group 2 the reason.
std::string directive_pattern(Language language);

// The pattern that recognises the first line of a declaration, matched against the trimmed line.
std::string declaration_pattern(Language language);

}  // namespace varkle::suppressions
