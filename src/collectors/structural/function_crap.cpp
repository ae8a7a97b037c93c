#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/observe_each.hpp"
#include "collectors/common/rule_language.hpp"
#include "collectors/common/word_runs.hpp"
#include "collectors/structural/structural.hpp"
#include "policy/language.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::structural {
namespace {

std::uint64_t count_arrows(std::string_view body) {
    std::uint64_t count = 0;
    for (auto at = body.find("=>"); at != std::string_view::npos; at = body.find("=>", at + 2)) ++count;
    return count;
}

bool decision_word(std::string_view word) {
    switch (word.size()) {
        case 2: return word == "if";
        case 3: return word == "for";
        case 4: return word == "elif" || word == "case";
        case 5: return word == "while" || word == "catch";
        default: return false;
    }
}

// The matches of the decision expression in ASCII text, in one pass: its words are whole runs of word
// characters, and "&&" and "||" are taken two by two from each run of '&' or '|', as successive searches take
// them. Nothing when the text is not ASCII.
std::optional<std::uint64_t> ascii_decisions(std::string_view body) {
    std::uint64_t decisions = 0;
    for (std::size_t at = 0; at < body.size();) {
        const char c = body[at];
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        std::size_t end = at + 1;
        if (common::ascii_word(c)) {
            while (end < body.size() && common::ascii_word(body[end])) ++end;
            if (decision_word(body.substr(at, end - at))) ++decisions;
        } else if (c == '&' || c == '|') {
            while (end < body.size() && body[end] == c) ++end;
            decisions += (end - at) / 2;
        }
        at = end;
    }
    return decisions;
}

// Decision points of the body plus one; a Rust match arm ("=>") is a decision as well.
std::uint64_t complexity(std::string_view body, std::string_view language) {
    static const text::Regex DECISION(R"(\b(?:if|elif|for|while|case|catch)\b|&&|\|\|)", "decision expression");
    std::uint64_t decisions = 0;
    if (const std::optional<std::uint64_t> ascii = ascii_decisions(body)) {
        decisions = *ascii;
    } else {
        // A search that cannot finish leaves the count of the matches found before it.
        (void)DECISION.for_each_match(body, [&](const text::RegexMatch&) { ++decisions; });
    }
    if (policy::language_named(language) == policy::Language::Rust) decisions += count_arrows(body);
    return 1 + decisions;
}

// Functions measured at once: their observations are all that is held before they are handed over.
constexpr std::size_t CRAP_BATCH_FUNCTIONS = 1024;

}  // namespace

void visit_function_crap(const policy::Rule& rule, const model::SourceModel& model, const evidence::Emit& emit) {
    const std::string_view language = common::rule_language(rule);
    const std::string_view collector = common::collector_name(rule_runtime::RuleKind::FunctionCrap, language).name;
    const auto observe = [&](const model::FunctionFact& function) -> std::optional<evidence::Observation> {
        if (!function.body()) return std::nullopt;
        const std::uint64_t k = complexity(*function.body(), language);
        json::Value evidence = json::Value::object();
        evidence.set("collector", collector);
        evidence.set("coverage_assumption_percent", std::uint64_t{0});
        evidence.set("cyclomatic_complexity", k);
        evidence.set("interpretation", "conservative upper bound when no complete coverage artifact is supplied");
        return common::observation(function.symbol, function.location,
                                   {{"numerator", k * k + k}, {"denominator", 1}}, std::move(evidence));
    };
    // Functions are measured on every core a batch at a time; observations follow in function order.
    const std::span<const model::FunctionFact> functions(model.functions);
    Observations batch;
    for (std::size_t start = 0; start < functions.size(); start += CRAP_BATCH_FUNCTIONS) {
        common::observe_each(functions.subspan(start, std::min(CRAP_BATCH_FUNCTIONS, functions.size() - start)),
                             observe, batch);
        for (evidence::Observation& observation : batch) emit(std::move(observation));
        batch.clear();
    }
}

Observations function_crap(const policy::Rule& rule, const model::SourceModel& model) {
    Observations made;
    visit_function_crap(rule, model, [&](evidence::Observation observation) { made.push_back(std::move(observation)); });
    return made;
}

}  // namespace varkle::collectors::structural
