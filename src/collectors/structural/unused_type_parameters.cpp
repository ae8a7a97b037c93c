#include <string>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/structural/structural.hpp"
#include "collectors/structural/word_occurrences.hpp"

namespace varkle::collectors::structural {
namespace {

// A parameter whose name stands only once in its declaration's code is named by nothing but itself.
template <typename Fact>
void add_unused(const Fact& declaration, Observations& observations) {
    if (declaration.type_parameters.empty() || !declaration.source) return;
    WordOccurrences occurrences;
    occurrences.add(*declaration.source);
    json::Value unused = json::Value::array();
    std::uint64_t findings = 0;
    for (const std::string& name : declaration.type_parameters) {
        if (occurrences.count(name) != 1) continue;
        unused.push(json::Value(name));
        ++findings;
    }
    if (findings == 0) return;
    json::Value evidence = json::Value::object();
    evidence.set("collector", common::collector_name(rule_runtime::RuleKind::UnusedTypeParameters, "").name);
    evidence.set("unused_parameters", std::move(unused));
    observations.push_back(
        common::observation(declaration.symbol, declaration.location, {{"findings", findings}}, std::move(evidence)));
}

}  // namespace

Observations unused_type_parameters(const model::SourceModel& model) {
    Observations observations;
    for (const model::FunctionFact& function : model.functions) add_unused(function, observations);
    for (const model::ClassFact& type : model.classes) add_unused(type, observations);
    return observations;
}

}  // namespace varkle::collectors::structural
