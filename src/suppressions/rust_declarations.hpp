#pragma once
// Declarations of a Rust file: functions (free, in `impl` blocks and in traits), structs, enums, traits and
// type aliases at any depth, with character columns; the lines of their attributes and doc comments.

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "suppressions/span.hpp"

namespace varkle::suppressions {

// Appends nothing when the file does not parse.
void collect_rust_declarations(std::string_view text, std::vector<DeclarationSpan>& spans,
                               std::set<std::uint64_t>& skip_lines);

}  // namespace varkle::suppressions
