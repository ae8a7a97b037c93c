#pragma once
// Source excerpts: a few bounded lines of the scanned text around a finding's locations, for the text
// outputs. Characters are Unicode scalar values, so a cut never splits a character.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "input/input.hpp"
#include "report/model/finding.hpp"

namespace varkle::report {

class Report;

inline constexpr std::uint64_t CONTEXT = 1;            // lines shown on either side of the focus line
inline constexpr std::size_t MAX_CHARACTERS = 320;     // characters shown per line
inline constexpr std::size_t FOCUS_LEAD = 80;          // characters shown before the focus on a cut line
inline constexpr std::size_t MAX_RELATED_EXCERPTS = 5; // related locations for which an excerpt is tried

// Relative path -> whole file text, as captured.
using SourceFiles = input::FileMap;

// The excerpt around a location, or nothing when its path is not captured or its line is not a line of
// that file.
std::optional<SourceExcerpt> source_excerpt(const SourceFiles& files, const Location& location);

// Gives every matched finding its primary and related excerpts and the count of related locations left
// without one.
void attach_sources(Report& report, const SourceFiles& files);

}  // namespace varkle::report
