/*
 * Turns coverage rows into free-form JSON objects. coverage_value sets the row's own fields and
 * builds an array with one object per rule, each made by rule_value. rule_value flattens its
 * string lists through text_list. Every rule object gets the same reference check from
 * reference_check_value, not a value stored in the rule.
 */
#include "report/model/coverage.hpp"

#include "report/model/finding.hpp"

namespace varkle::report {
namespace {

// Copies each text into a JSON array in the given order; an empty vector yields an empty array,
// not null.
json::Value text_list(const std::vector<std::string>& texts) {
    json::Value list = json::Value::array();
    for (const std::string& text : texts) list.push(text);
    return list;
}

json::Value rule_value(const CoverageRule& rule) {
    json::Value entry = json::Value::object();
    entry.set("category", rule.category);
    entry.set("certainty", rule.certainty);
    entry.set("contract", rule.contract);
    entry.set("groups", text_list(rule.groups));
    entry.set("implementation", rule.implementation);
    entry.set("kind", rule.kind);
    // The key is left out entirely, not written as null, while measurement_status is unset.
    if (rule.measurement_status) entry.set("measurement_status", *rule.measurement_status);
    entry.set("mode", rule.mode);
    entry.set("pattern_type", rule.pattern_type);
    // Not taken from the rule: every entry carries the one fixed instruction that
    // reference_check_value builds.
    entry.set("reference_check", reference_check_value());
    entry.set("reference_url", rule.reference_url);
    entry.set("remediation", rule.remediation);
    entry.set("required_inputs", text_list(rule.required_inputs));
    entry.set("review", rule.review);
    entry.set("rule_id", rule.rule_id);
    entry.set("selected", rule.selected);
    entry.set("signal", rule.signal);
    entry.set("smell", rule.smell);
    entry.set("smell_id", rule.smell_id);
    entry.set("version", rule.version);
    entry.set("why_it_matters", rule.why_it_matters);
    return entry;
}

}  // namespace

json::Value coverage_value(const CoverageRow& row) {
    json::Value rules = json::Value::array();
    // Rule entries keep the order of row.rules, so the written list follows whatever order the row
    // was filled in.
    for (const CoverageRule& rule : row.rules) rules.push(rule_value(rule));
    json::Value value = json::Value::object();
    value.set("applicability", row.applicability);
    value.set("category", row.category);
    value.set("reference_url", row.reference_url);
    value.set("rules", std::move(rules));
    value.set("smell", row.smell);
    value.set("smell_id", row.smell_id);
    return value;
}

}  // namespace varkle::report
