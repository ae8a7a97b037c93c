/*
 * Scores every function that has a body by its cyclomatic complexity k: the numerator is k*k + k
 * over a denominator of 1, and the evidence records an assumed coverage of zero.
 * visit_function_crap walks model.functions in slices. For each slice, common::observe_each builds
 * the observations into one reused batch, and each is handed to emit in function order before the
 * next slice begins. function_crap simply collects everything emit receives into a list.
 */
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/complexity.hpp"
#include "collectors/common/observe_each.hpp"
#include "collectors/common/rule_language.hpp"
#include "collectors/structural/structural.hpp"
#include "policy/language.hpp"

namespace varkle::collectors::structural {
namespace {

// Functions measured at once: their observations are all that is held before they are handed over.
constexpr std::size_t CRAP_BATCH_FUNCTIONS = 1024;

}  // namespace

void visit_function_crap(const policy::Rule& rule, const model::SourceModel& model, const evidence::Emit& emit) {
    const std::string_view language = common::rule_language(rule);
    const std::string_view collector = common::collector_name(rule_runtime::RuleKind::FunctionCrap, language).name;
    const std::optional<policy::Language> named = policy::language_named(language);
    const auto observe = [&](const model::FunctionFact& function) -> std::optional<evidence::Observation> {
        if (!function.body()) return std::nullopt;
        // A complexity already stored on the fact is used; only without one is it computed from
        // the body, with the rule's language if the policy knows that name.
        const std::uint64_t k =
            function.complexity ? *function.complexity : common::cyclomatic_complexity(*function.body(), named);
        json::Value evidence = json::Value::object();
        evidence.set("collector", collector);
        evidence.set("coverage_assumption_percent", std::uint64_t{0});
        evidence.set("cyclomatic_complexity", k);
        evidence.set("interpretation", "conservative upper bound when no complete coverage artifact is supplied");
        // For example, k = 3 gives a numerator of 9 + 3 = 12, and k = 0 gives 0.
        return common::observation(function.symbol, function.location, {{"numerator", k * k + k}, {"denominator", 1}},
                                   std::move(evidence));
    };
    // Functions are measured on every core a batch at a time; observations follow in function order.
    const std::span<const model::FunctionFact> functions(model.functions);
    Observations batch;
    // With 2500 functions the slices start at 0, 1024 and 2048, and the last holds 2500 - 2048 =
    // 452; the min keeps each subspan inside the span.
    for (std::size_t start = 0; start < functions.size(); start += CRAP_BATCH_FUNCTIONS) {
        common::observe_each(functions.subspan(start, std::min(CRAP_BATCH_FUNCTIONS, functions.size() - start)),
                             observe, batch);
        for (evidence::Observation& observation : batch) emit(std::move(observation));
        // Emptied after emitting, so each slice starts from an empty batch and at most one slice's
        // observations are held at a time.
        batch.clear();
    }
}

Observations function_crap(const policy::Rule& rule, const model::SourceModel& model) {
    Observations made;
    visit_function_crap(rule, model,
                        [&](evidence::Observation observation) { made.push_back(std::move(observation)); });
    return made;
}

}  // namespace varkle::collectors::structural
