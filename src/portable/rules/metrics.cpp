/*
 * Records the size measurements of functions and classes as maximum checks against the policy.
 * Each rule id is the registry's language name followed by a fixed suffix. source_metrics walks
 * all functions first, then builds a ClassSummary for each class and passes it to
 * record_class_metrics. The report therefore holds, per function, arguments then lines, followed
 * by, per class, fields, methods and method lines. validate_required_rules only delegates to the
 * report's check for missing detectors.
 */
#include "portable/rules/metrics.hpp"

#include "report/start.hpp"

namespace varkle::portable::rules {

namespace {

std::string rule_id(const policy::Registry& registry, std::string_view suffix) {
    // For example, a language named L and the suffix function_lines give L.function_lines.
    return std::string(policy::language_name(registry.language)) + "." + std::string(suffix);
}

}  // namespace

void source_metrics(const Facts& facts, const policy::Registry& registry, const input::Input& input,
                    report::Report& report) {
    // Both function rule ids are built once, before the loop, rather than once per function.
    const std::string arguments = rule_id(registry, "function_arguments");
    const std::string lines = rule_id(registry, "function_lines");
    for (const FunctionFact& function : facts.functions) {
        report.maximum(input.policy, arguments, function.symbol, function.location, function.parameters.size(),
                       "declared parameters");
        report.maximum(input.policy, lines, function.symbol, function.location, function.lines,
                       "authored body code lines");
    }
    for (const ClassFact& class_fact : facts.classes) {
        // ClassSummary holds references to the symbol and location, so it must not outlive
        // class_fact. Here it exists only for the duration of the call.
        record_class_metrics(ClassSummary{class_fact.symbol, class_fact.location, class_fact.fields,
                                          class_fact.methods, class_fact.method_lines},
                             registry, input, report);
    }
}

void record_class_metrics(const ClassSummary& summary, const policy::Registry& registry, const input::Input& input,
                          report::Report& report) {
    report.maximum(input.policy, rule_id(registry, "class_fields"), summary.symbol, summary.location, summary.fields,
                   "source-owned class fields");
    report.maximum(input.policy, rule_id(registry, "class_methods"), summary.symbol, summary.location,
                   summary.methods, "source-owned class methods");
    report.maximum(input.policy, rule_id(registry, "class_method_lines"), summary.symbol, summary.location,
                   summary.method_lines, "summed class method code lines");
}

void validate_required_rules(const policy::Registry& registry, const input::Input& input, report::Report& report) {
    report::record_missing_detectors(report, registry, input.policy);
}

}  // namespace varkle::portable::rules
