#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/observe_each.hpp"
#include "collectors/common/rule_language.hpp"
#include "collectors/structural/receiver_word.hpp"
#include "collectors/structural/structural.hpp"
#include "text/regex.hpp"
#include "text/whitespace.hpp"

namespace varkle::collectors::structural {
namespace {

std::string_view strip(std::string_view text, char edge, bool leading) {
    while (!text.empty() && (leading ? text.front() : text.back()) == edge)
        text = leading ? text.substr(1) : text.substr(0, text.size() - 1);
    return text;
}

// The body without its enclosing braces, trailing semicolons and outer white space.
std::string_view inner(std::string_view body) {
    std::string_view rest = strip(strip(text::trim_unicode_whitespace(body), '{', true), '}', false);
    return text::trim_unicode_whitespace(strip(text::trim_unicode_whitespace(rest), ';', false));
}

// The inner body on one line: every inner run of white space one blank.
std::string compact(std::string_view rest) {
    std::string compacted;
    for (std::string_view piece : text::split_unicode_whitespace(rest)) {
        if (!compacted.empty()) compacted += ' ';
        compacted += piece;
    }
    return compacted;
}

// Optionally "return", then one call through the receiver, one member and one method, ending the body.
text::Regex forwarding_expression(std::string_view receiver) {
    return text::Regex(R"((?s)^(?:return\s+)?)" + std::string(receiver) +
                           R"(\s*\.\s*[A-Za-z_][A-Za-z0-9_]*\s*\.\s*[A-Za-z_][A-Za-z0-9_]*\([^;{}]*\)$)",
                       "forwarding expression");
}

// The expression is anchored at the start, and compacting keeps the inner body's first characters: a body that
// starts with neither "return" nor the receiver is not compacted and searched at all.
bool forwarding_method(std::string_view body, std::string_view receiver, const text::Regex& forwarding) {
    const std::string_view rest = inner(body);
    if (!rest.starts_with("return") && !rest.starts_with(receiver)) return false;
    auto found = forwarding.search(compact(rest));
    return found.ok() && found->has_value();
}

}  // namespace

Observations forwarding_share(const policy::Rule& rule, const model::SourceModel& model) {
    // The receiver is fixed per language, so one compiled expression serves every body.
    const std::string_view receiver = receiver_word(common::rule_language(rule));
    const text::Regex forwarding = forwarding_expression(receiver);
    const std::string_view collector = common::collector_name(rule_runtime::RuleKind::ForwardingShare, "").name;
    // Classes are read on every core; observations follow in class order.
    return common::observe_each(
        model.classes, [&](const model::ClassFact& type) -> std::optional<evidence::Observation> {
            std::uint64_t methods = 0;
            std::uint64_t forwarders = 0;
            for (const model::FunctionFact& method : model.methods(type)) {
                if (!method.body() || method.name == "__init__" || method.name == "constructor") continue;
                ++methods;
                if (forwarding_method(*method.body(), receiver, forwarding)) ++forwarders;
            }
            if (methods == 0) return std::nullopt;
            json::Value evidence = json::Value::object();
            evidence.set("collector", collector);
            return common::observation(type.symbol, type.location, {{"methods", methods}, {"forwarders", forwarders}},
                                       std::move(evidence));
        });
}

}  // namespace varkle::collectors::structural
