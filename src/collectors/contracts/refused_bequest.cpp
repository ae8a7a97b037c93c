/*
 * Measures refused bequest. For each class and each declared base that resolves to a model class,
 * it counts the base's non-constructor methods and how many of them the derived class overrides
 * with a rejection stub. rejection_stub normalizes a body by trimming white space, leading braces
 * and trailing braces and semicolons, then collapsing white space, before comparing it with a few
 * fixed stub forms. Each resolved base with at least one counted member gives one observation,
 * with the base as a related item.
 */
#include <string>
#include <string_view>
#include <unordered_map>

#include "collectors/common/collector_names.hpp"
#include "collectors/contracts/base_resolution.hpp"
#include "collectors/contracts/contracts.hpp"
#include "collectors/contracts/inheritance_judgements.hpp"
#include "collectors/contracts/related.hpp"
#include "text/utf8.hpp"
#include "text/whitespace.hpp"

namespace varkle::collectors::contracts {
namespace {

std::string_view trim_trailing(std::string_view text, char c) {
    while (!text.empty() && text.back() == c) text.remove_suffix(1);
    return text;
}

// The text's words joined by one space each.
std::string compact_words(std::string_view text) {
    std::string out;
    bool gap = false;
    // Decoding whole UTF-8 sequences lets non-ASCII white space count as a gap. Gaps before the
    // first word and after the last add nothing. Worked: "raise  NotImplementedError(\n)" becomes
    // "raise NotImplementedError( )".
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        const char32_t c = text::decode_utf8(text, at, &length);
        if (text::is_white_space(c)) {
            gap = true;
        } else {
            if (gap && !out.empty()) out += ' ';
            gap = false;
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

bool constructor(std::string_view name) { return name == "__init__" || name == "constructor"; }

// The first method of each name decides whether the class rejects that member.
std::unordered_map<std::string_view, const model::FunctionFact*> first_methods(const model::SourceModel& model,
                                                                               const model::ClassFact& type) {
    std::unordered_map<std::string_view, const model::FunctionFact*> first;
    // try_emplace keeps the first entry for a name, so a later method of the same name never
    // changes the verdict.
    for (const model::FunctionFact& method : model.methods(type)) first.try_emplace(method.name, &method);
    return first;
}

bool rejects(const std::unordered_map<std::string_view, const model::FunctionFact*>& own, std::string_view name) {
    const auto found = own.find(name);
    // A method without a body is never a rejection.
    return found != own.end() && found->second->body() && rejection_stub(*found->second->body());
}

}  // namespace

bool rejection_stub(std::string_view body) {
    std::string_view rest = text::trim_unicode_whitespace(body);
    while (!rest.empty() && rest.front() == '{') rest.remove_prefix(1);
    rest = text::trim_unicode_whitespace(trim_trailing(rest, '}'));
    rest = text::trim_unicode_whitespace(trim_trailing(rest, ';'));
    const std::string words = compact_words(rest);
    // The raise form is a prefix test, so NotImplementedError with any arguments passes, while
    // "pass" and "return NotImplemented" must match exactly.
    return words == "pass" || words == "return NotImplemented" || words.starts_with("raise NotImplemented") ||
           words.starts_with("throw new Error");
}

Observations refused_bequest(const model::SourceModel& model) {
    const std::string_view collector = common::collector_name(rule_runtime::RuleKind::RefusedBequest, "").name;
    const BaseIndex index(model);
    Observations observations;
    for (const model::ClassFact& derived : model.classes) {
        if (derived.bases.empty()) continue;
        const auto own = first_methods(model, derived);
        for (const std::string& declared : derived.bases) {
            const model::ClassFact* base = index.resolve_declared_base(derived, declared, false);
            if (base == nullptr) continue;
            std::uint64_t inherited = 0;
            json::Value rejected = json::Value::array();
            std::uint64_t unused = 0;
            for (const model::FunctionFact& member : model.methods(*base)) {
                // Constructors are counted neither as inherited nor as rejected.
                if (constructor(member.name)) continue;
                ++inherited;
                if (!rejects(own, member.name)) continue;
                rejected.push(json::Value(member.name));
                ++unused;
            }
            // A base whose methods are all constructors, or that has none, gives no observation.
            if (inherited == 0) continue;
            json::Value evidence = json::Value::object();
            evidence.set("base", base->symbol);
            evidence.set("collector", collector);
            evidence.set("rejected_members", std::move(rejected));
            observations.push_back(common::observation(derived.symbol, derived.location,
                                                       {{"inherited_members", inherited}, {"unused_members", unused}},
                                                       std::move(evidence)));
            add_related(observations.back(), *base);
        }
    }
    return observations;
}

}  // namespace varkle::collectors::contracts
