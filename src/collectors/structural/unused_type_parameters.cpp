#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/structural/structural.hpp"
#include "collectors/structural/word_occurrences.hpp"
#include "parallel/ordered_map.hpp"

namespace varkle::collectors::structural {
namespace {

// A parameter whose name stands only once in its declaration's code is named by nothing but itself.
template <typename Fact>
std::optional<evidence::Observation> unused_parameters_of(const Fact& declaration) {
    if (declaration.type_parameters.empty() || declaration.source().empty()) return std::nullopt;
    WordOccurrences occurrences(
        std::vector<std::string_view>(declaration.type_parameters.begin(), declaration.type_parameters.end()));
    occurrences.add(declaration.source());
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

// The declarations are read on every core; their observations are kept in declaration order. Few declarations
// make one, so optional results cost less here than the in-place building of common::observe_each.
template <typename Facts>
void add_each_unused(const Facts& declarations, Observations& observations) {
    std::vector<std::optional<evidence::Observation>> found =
        parallel::ordered_map<std::optional<evidence::Observation>>(
            declarations, [] { return 0; },
            [](int, const auto& declaration) { return unused_parameters_of(declaration); });
    for (auto& observation : found) {
        if (observation) observations.push_back(std::move(*observation));
    }
}

}  // namespace

Observations unused_type_parameters(const model::SourceModel& model) {
    Observations observations;
    add_each_unused(model.functions, observations);
    add_each_unused(model.classes, observations);
    return observations;
}

}  // namespace varkle::collectors::structural
