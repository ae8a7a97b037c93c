/*
 * Finds where a declaration span's coverage begins (its decorators when present, else its start)
 * and tests a position against that half-open range.
 */
#include "suppressions/span.hpp"

namespace varkle::suppressions {

namespace {

using Position = std::pair<std::uint64_t, std::uint64_t>;

}  // namespace

Position DeclarationSpan::covered_from() const {
    if (decorators_line == 0) return {start_line, start_column};
    return {decorators_line, decorators_column};
}

bool DeclarationSpan::contains(std::uint64_t line, std::uint64_t column) const {
    Position at{line, column};
    // Pairs compare line first, so (3, 99) lies before (4, 1), and a position equal to the end is
    // outside.
    return at >= covered_from() && at < Position{end_line, end_column};
}

}  // namespace varkle::suppressions
