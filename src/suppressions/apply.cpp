/*
 * Parse errors are reported first. Then each directive looks up its owned findings in one index of
 * the report's findings, marks them ignored and non-blocking, settles its own state and is
 * appended to the report's suppressions.
 */
#include "suppressions/apply.hpp"

#include <utility>

#include "suppressions/finding_index.hpp"

namespace varkle::suppressions {

void apply(report::Report& report, ParsedSuppressions parsed) {
    for (SuppressionError& error : parsed.errors) report.error_at(std::move(error.message), std::move(error.location));

    // Most trees hold no directive; the index of every finding is built only for those that do.
    if (parsed.directives.empty()) return;
    // The index is built once for all directives and reads only rule ids and locations, which the
    // loop below never changes.
    FindingIndex index(report.findings);
    for (ParsedSuppression& directive : parsed.directives) {
        report::Suppression& suppression = directive.suppression;
        bool used = false;
        for (std::size_t owned : index.owned_by(directive)) {
            report::Finding& finding = report.findings[owned];
            used = true;
            finding.status = "ignored_match";
            finding.blocking = false;
            suppression.state = "used";
            // A later directive that owns the same finding replaces this copy.
            finding.suppression = suppression;
        }
        // With no owned finding, an incomplete rule may explain the silence, so the state becomes
        // unverified. Otherwise the directive keeps "unused" and also raises an error located at
        // the directive.
        if (!used) {
            if (report.incomplete_rule_ids.contains(suppression.rule_id)) {
                suppression.state = "unverified_due_to_incomplete_rule";
            } else {
                const report::Location& at = suppression.directive_location;
                report.error_at("unused suppression at " + at.path + ":" + std::to_string(at.line) + ": " +
                                    suppression.rule_id + " did not match a finding on the next declaration",
                                at);
            }
        }
        report.suppressions.push_back(std::move(suppression));
    }
}

}  // namespace varkle::suppressions
