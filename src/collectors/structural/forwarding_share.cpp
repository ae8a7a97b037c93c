#include <cstdint>
#include <string>
#include <string_view>

#include "collectors/common/collector_names.hpp"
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

// The body on one line: the enclosing braces, trailing semicolons and outer white space dropped, every inner
// run of white space one blank.
std::string compact(std::string_view body) {
    std::string_view rest = strip(strip(text::trim_unicode_whitespace(body), '{', true), '}', false);
    rest = text::trim_unicode_whitespace(strip(text::trim_unicode_whitespace(rest), ';', false));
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

bool forwarding_method(std::string_view body, const text::Regex& forwarding) {
    auto found = forwarding.search(compact(body));
    return found.ok() && found->has_value();
}

}  // namespace

Observations forwarding_share(const policy::Rule& rule, const model::SourceModel& model) {
    // The receiver is fixed per language, so one compiled expression serves every body.
    const text::Regex forwarding = forwarding_expression(receiver_word(common::rule_language(rule)));
    const std::string_view collector = common::collector_name(rule_runtime::RuleKind::ForwardingShare, "").name;
    Observations observations;
    for (const model::ClassFact& type : model.classes) {
        std::uint64_t methods = 0;
        std::uint64_t forwarders = 0;
        for (const model::FunctionFact& method : type.methods) {
            if (!method.body || method.name == "__init__" || method.name == "constructor") continue;
            ++methods;
            if (forwarding_method(**method.body, forwarding)) ++forwarders;
        }
        if (methods == 0) continue;
        json::Value evidence = json::Value::object();
        evidence.set("collector", collector);
        observations.push_back(common::observation(
            type.symbol, type.location, {{"methods", methods}, {"forwarders", forwarders}}, std::move(evidence)));
    }
    return observations;
}

}  // namespace varkle::collectors::structural
