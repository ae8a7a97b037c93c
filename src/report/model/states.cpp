/*
 * Supplies the report's fixed texts. These are the reference check filled from the guidance
 * constants, the written names of smell states and coverage statuses, and the sentence explaining
 * each state. reference_check_value builds the same five values as a JSON object for coverage
 * rows. Diagnostic::texts returns an empty RuleTexts when no rule texts are attached.
 */
#include "report/model/finding.hpp"
#include "report/model/results.hpp"
#include "report/guidance/guidance.hpp"

namespace varkle::report {

ReferenceCheck reference_check() {
    // Both flags are true and the three texts are copied from the guidance constants, so every
    // call returns an equal value.
    return ReferenceCheck{true, true, std::string(guidance::REFERENCE_RESEARCH_ACTION),
                          std::string(guidance::REFERENCE_RESEARCH_REQUIRED_BEFORE),
                          std::string(guidance::REFERENCE_RESEARCH_UNAVAILABLE_ACTION)};
}

const RuleTexts& Diagnostic::texts() const {
    // A function-local static gives callers a lasting empty object to refer to, so a reference is
    // returned whether or not rule is set.
    static const RuleTexts unset;
    return rule ? *rule : unset;
}

json::Value reference_check_value() {
    // Built from reference_check, so the object and the struct can never hold different values.
    ReferenceCheck check = reference_check();
    json::Value value = json::Value::object();
    value.set("required", check.required);
    value.set("non_negotiable", check.non_negotiable);
    value.set("action", check.action);
    value.set("required_before", check.required_before);
    value.set("unavailable_action", check.unavailable_action);
    return value;
}

std::string_view as_str(SmellState state) {
    switch (state) {
        case SmellState::BlockingMatch: return "blocking_match";
        case SmellState::IgnoredMatch: return "ignored_match";
        case SmellState::ReviewMatch: return "review_match";
        case SmellState::CheckedNoMatchInMeasuredScope: return "checked_no_match_in_measured_scope";
        case SmellState::Pending: return "pending";
        case SmellState::Excluded: return "excluded";
        case SmellState::Disabled: return "disabled";
        case SmellState::NotApplicable: return "not_applicable";
        case SmellState::Error: return "error";
    }
    // Reached only for a value outside the enumerators, for example one cast from an integer; it
    // is named "error".
    return "error";
}

std::string_view as_str(CoverageStatus status) {
    switch (status) {
        case CoverageStatus::MeasuredWithPendingRules: return "measured_with_pending_rules";
        case CoverageStatus::MeasuredDefinedScope: return "measured_defined_scope";
        case CoverageStatus::Pending: return "pending";
        case CoverageStatus::Excluded: return "excluded";
        case CoverageStatus::Disabled: return "disabled";
        case CoverageStatus::NotApplicable: return "not_applicable";
        case CoverageStatus::Incomplete: return "incomplete";
    }
    // Likewise, an out-of-range status is named "incomplete".
    return "incomplete";
}

std::string_view interpretation(SmellState state) {
    switch (state) {
        case SmellState::BlockingMatch:
            return "One or more required deterministic rules matched this smell pattern.";
        case SmellState::IgnoredMatch:
            return "One or more deterministic matches were explicitly accepted by audited source-local "
                   "suppressions.";
        case SmellState::ReviewMatch:
            return "One or more report-only deterministic rules matched; semantic review is required before "
                   "deciding whether to refactor.";
        case SmellState::CheckedNoMatchInMeasuredScope:
            return "No enabled implemented rule matched in its defined source scope; this is not proof that the "
                   "semantic smell is absent.";
        case SmellState::Pending:
            return "No detector for this smell ran because its registered rules are not implemented yet.";
        case SmellState::Excluded:
            // Excluded and Disabled differ only in cause: exclusion by policy groups versus
            // disabling by policy.
            return "All registered detectors for this smell were excluded by the resolved policy groups.";
        case SmellState::Disabled:
            return "All registered detectors for this smell are disabled by policy.";
        case SmellState::NotApplicable:
            return "This canonical smell does not apply to the selected language model.";
        case SmellState::Error:
            return "Measurement is incomplete; do not infer that this smell is absent.";
    }
    // An out-of-range state gets the Error sentence, matching the "error" name as_str gives it.
    return "Measurement is incomplete; do not infer that this smell is absent.";
}

}  // namespace varkle::report
