/*
 * The ownership test compares rule and path as strings, then requires a position inside the
 * declaration and inside no nested declaration.
 */
#include "suppressions/model.hpp"

#include <algorithm>

namespace varkle::suppressions {

bool ParsedSuppression::owns(std::string_view rule_id, const report::Location& location) const {
    if (rule_id != suppression.rule_id) return false;
    if (location.path != suppression.target_location.path) return false;
    if (!declaration.contains(location.line, location.column)) return false;
    return std::ranges::none_of(nested, [&](const DeclarationSpan& span) {
        return span.contains(location.line, location.column);
    });
}

}  // namespace varkle::suppressions
