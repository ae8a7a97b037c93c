/*
 * Measures every class fact against the data class and lazy class rules when they are enabled.
 * Each measurement carries its verdict as a flag rather than being skipped when the class fails
 * the test. The thresholds come from the policy's parameters for the rule.
 */
#include "portable/rules/class_patterns.hpp"

#include <string>

#include "json/value.hpp"

namespace varkle::portable::rules {

namespace {

void record_data_class(const ClassFact& fact, const policy::Policy& policy, std::string_view rule,
                       report::Report& report) {
    // With `minimum_fields` 3 and `maximum_operations` 2, a class with 4 fields and 1 operation
    // matches; one with 4 fields and 3 operations is still recorded, as not matched.
    const std::uint64_t minimum_fields = policy.parameter(rule, "minimum_fields");
    const std::uint64_t maximum_operations = policy.parameter(rule, "maximum_operations");
    json::Value observed = json::Value::object();
    observed.set("fields", fact.fields);
    observed.set("operations", fact.operations);
    json::Value threshold = json::Value::object();
    threshold.set("maximum_operations", maximum_operations);
    threshold.set("minimum_fields", minimum_fields);
    json::Value evidence = json::Value::object();
    evidence.set("accessor_definition", "strict_source_shape");
    evidence.set("constructors_excluded", true);
    report.finding(policy, rule, fact.symbol, fact.location, "fields and non-accessor operations",
                   std::move(observed), "fields >= and operations <=", std::move(threshold),
                   fact.fields >= minimum_fields && fact.operations <= maximum_operations, std::move(evidence));
}

void record_lazy_class(const ClassFact& fact, const policy::Policy& policy, std::string_view rule,
                       report::Report& report) {
    const std::uint64_t maximum_fields = policy.parameter(rule, "maximum_fields");
    const std::uint64_t maximum_functions = policy.parameter(rule, "maximum_functions");
    const std::uint64_t maximum_lines = policy.parameter(rule, "maximum_lines");
    json::Value observed = json::Value::object();
    observed.set("fields", fact.fields);
    observed.set("functions", fact.methods);
    observed.set("lines", fact.method_lines);
    json::Value threshold = json::Value::object();
    threshold.set("maximum_fields", maximum_fields);
    threshold.set("maximum_functions", maximum_functions);
    threshold.set("maximum_lines", maximum_lines);
    json::Value evidence = json::Value::object();
    evidence.set("scope", "source_authored_class_members");
    // All three limits must hold. The observed "functions" and "lines" are the class's methods and
    // method lines.
    const bool matched =
        fact.fields <= maximum_fields && fact.methods <= maximum_functions && fact.method_lines <= maximum_lines;
    report.finding(policy, rule, fact.symbol, fact.location, "fields/methods/code lines", std::move(observed),
                   "all <=", std::move(threshold), matched, std::move(evidence));
}

}  // namespace

void class_patterns(const Facts& facts, const policy::Policy& policy, std::string_view language,
                    report::Report& report) {
    const std::string data_class = std::string(language) + ".data_class";
    const std::string lazy_class = std::string(language) + ".lazy_class";
    // Each rule's enabled state is looked up once, not once per class.
    const bool data_enabled = policy.enabled(data_class);
    const bool lazy_enabled = policy.enabled(lazy_class);
    // Both rules are measured for one class before the next, which interleaves their findings
    // class by class.
    for (const ClassFact& fact : facts.classes) {
        if (data_enabled) record_data_class(fact, policy, data_class, report);
        if (lazy_enabled) record_lazy_class(fact, policy, lazy_class, report);
    }
}

}  // namespace varkle::portable::rules
