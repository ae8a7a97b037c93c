#pragma once
// The detail block of one matched finding in the table, with its source excerpts and the guidance on when
// it may be left alone.

#include <cstddef>
#include <string>
#include <string_view>

#include "report/report.hpp"

namespace varkle::report::table {

// The block, every line ending with a line feed. `index` is the finding's zero-based position in the report.
std::string actionable_finding(const Report& report, std::size_t index, const Finding& finding);

// "  {label}: unavailable" when `excerpt` is null, or the excerpt's position line and one line per shown source line.
std::string source_excerpt_text(std::string_view label, const SourceExcerpt* excerpt);

// The catalog record of a finding's guidance reference; a miss is a broken invariant (an internal error).
const policy::WhenToIgnore& finding_guidance(const Report& report, const Finding& finding);

}  // namespace varkle::report::table
