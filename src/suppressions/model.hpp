#pragma once
// The result of reading the directive comments of a scan: accepted directives with the declaration each one
// governs, and rejected directives as located messages.

#include <string>
#include <vector>

#include "report/model/finding.hpp"
#include "report/model/location.hpp"
#include "suppressions/span.hpp"

namespace varkle::suppressions {

// One rejected directive, located at (path, directive line, directive column).
struct SuppressionError {
    std::string message;
    report::Location location;

    friend bool operator==(const SuppressionError&, const SuppressionError&) = default;
};

// One accepted directive.
struct ParsedSuppression {
    report::Suppression suppression;  // state "unused" until applied
    DeclarationSpan declaration;      // the declaration the directive governs
    std::vector<DeclarationSpan> nested;  // the file's other declarations that start inside it (decorators included)

    // A finding of `rule_id` at `location` belongs to this directive: same rule and file, inside the
    // declaration and inside none of the nested ones. Columns are compared as they are.
    bool owns(std::string_view rule_id, const report::Location& location) const;
};

// Both lists in discovery order: files by path, then by line.
struct ParsedSuppressions {
    std::vector<ParsedSuppression> directives;
    std::vector<SuppressionError> errors;
};

}  // namespace varkle::suppressions
