#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/structural/structural.hpp"
#include "text/regex.hpp"
#include "text/whitespace.hpp"

namespace varkle::collectors::structural {
namespace {

using Labels = std::vector<std::string>;

// The case labels of a body in order, each with its white space removed. A clause must open its line, and
// a pattern holding "=" (a keyword pattern, a guard) is no label.
Labels dispatch_labels(std::string_view body) {
    static const text::Regex CASE(R"((?m)^\s*case\s+([^:\n=]+?)(?:\s*=>|\s*:))", "case label expression");
    Labels labels;
    // A search that cannot finish leaves the labels found before it.
    (void)CASE.for_each_match(body, [&](const text::RegexMatch& match) {
        std::string label;
        for (std::string_view piece : text::split_unicode_whitespace(match.text(body, 1))) label += piece;
        labels.push_back(std::move(label));
    });
    return labels;
}

}  // namespace

// One observation per distinct label sequence, in sequence order. A nested function's clauses are part of
// the enclosing body's text, so they count for both.
Observations repeated_dispatch(const model::SourceModel& model) {
    std::map<Labels, std::vector<const model::FunctionFact*>> sites;
    for (const model::FunctionFact& function : model.functions) {
        if (!function.body()) continue;
        Labels labels = dispatch_labels(*function.body());
        if (!labels.empty()) sites[std::move(labels)].push_back(&function);
    }
    const std::string_view collector = common::collector_name(rule_runtime::RuleKind::RepeatedDispatch, "").name;
    Observations observations;
    for (const auto& [labels, functions] : sites) {
        json::Value case_labels = json::Value::array();
        for (const std::string& label : labels) case_labels.push(json::Value(label));
        json::Value evidence = json::Value::object();
        evidence.set("case_labels", std::move(case_labels));
        evidence.set("collector", collector);
        evidence::Observation made =
            common::observation(functions.front()->symbol, functions.front()->location,
                                {{"sites", functions.size()}, {"arms_per_site", labels.size()}}, std::move(evidence));
        for (auto other = functions.begin() + 1; other != functions.end(); ++other) {
            made.related_symbols.push_back((*other)->symbol);
            made.related_locations.push_back((*other)->location);
        }
        observations.push_back(std::move(made));
    }
    return observations;
}

}  // namespace varkle::collectors::structural
