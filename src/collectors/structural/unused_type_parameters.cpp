#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/observe_each.hpp"
#include "collectors/structural/structural.hpp"
#include "collectors/structural/word_occurrences.hpp"

namespace varkle::collectors::structural {
namespace {

// A parameter whose name stands only once in its declaration's code is named by nothing but itself.
template <typename Fact>
std::optional<evidence::Observation> unused_parameters_of(const Fact& declaration) {
    if (declaration.type_parameters.empty() || !declaration.source) return std::nullopt;
    WordOccurrences occurrences(
        std::vector<std::string_view>(declaration.type_parameters.begin(), declaration.type_parameters.end()));
    occurrences.add(*declaration.source);
    json::Value unused = json::Value::array();
    std::uint64_t findings = 0;
    for (const std::string& name : declaration.type_parameters) {
        if (occurrences.count(name) != 1) continue;
        unused.push(json::Value(name));
        ++findings;
    }
    if (findings == 0) return std::nullopt;
    json::Value evidence = json::Value::object();
    evidence.set("collector", common::collector_name(rule_runtime::RuleKind::UnusedTypeParameters, "").name);
    evidence.set("unused_parameters", std::move(unused));
    return common::observation(declaration.symbol, declaration.location, {{"findings", findings}}, std::move(evidence));
}

}  // namespace

Observations unused_type_parameters(const model::SourceModel& model) {
    Observations observations;
    // The declarations are read on every core; their observations are kept in declaration order.
    common::observe_each(
        model.functions, [](const model::FunctionFact& function) { return unused_parameters_of(function); },
        observations);
    common::observe_each(
        model.classes, [](const model::ClassFact& type) { return unused_parameters_of(type); }, observations);
    return observations;
}

}  // namespace varkle::collectors::structural
