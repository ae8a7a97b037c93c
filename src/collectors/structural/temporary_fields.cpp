/*
 * Measures, for each class that has at least one method body, how its fields marked temporary are
 * used. fields counts those fields, and uses adds up, per field, how many method bodies
 * (constructors included) access it through the language's receiver word. possible_uses is fields
 * times methods, so uses never exceeds it. A class with no method bodies or no temporary fields
 * gives no observation, and the rest follow model.classes order.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/rule_language.hpp"
#include "collectors/structural/receiver_word.hpp"
#include "collectors/structural/structural.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::structural {
namespace {

// The methods among `bodies` that access the field through the receiver at least once; white space may
// surround the dot, and a longer name or receiver does not count.
std::uint64_t methods_using(std::string_view receiver, std::string_view field,
                            const std::vector<std::string_view>& bodies) {
    // Both words are escaped so their characters match literally, and with \b on both sides
    // self.count matches neither self.counter nor myself.count.
    const text::Regex access(
        "\\b" + text::escaped_literal(receiver) + "\\s*\\.\\s*" + text::escaped_literal(field) + "\\b",
        "field access expression", 0, text::Searches::few);
    std::uint64_t methods = 0;
    for (std::string_view body : bodies) {
        // A body counts once for the field, however many accesses it holds.
        auto found = access.search(body);
        // A search that cannot finish is no use.
        if (found.ok() && found->has_value()) ++methods;
    }
    return methods;
}

}  // namespace

Observations temporary_fields(const policy::Rule& rule, const model::SourceModel& model) {
    const std::string_view receiver = receiver_word(common::rule_language(rule));
    const std::string_view collector = common::collector_name(rule_runtime::RuleKind::TemporaryFields, "").name;
    Observations observations;
    for (const model::ClassFact& type : model.classes) {
        std::vector<std::string_view> bodies;  // constructors included
        for (const model::FunctionFact& method : model.methods(type))
            if (method.body()) bodies.push_back(*method.body());
        if (bodies.empty()) continue;
        json::Value names = json::Value::array();
        std::uint64_t fields = 0;
        std::uint64_t uses = 0;
        for (const model::FieldFact& field : type.fields) {
            if (!field.temporary) continue;
            ++fields;
            names.push(json::Value(field.name));
            // Summed over fields, so a method that reads two temporary fields adds two.
            uses += methods_using(receiver, field.name, bodies);
        }
        if (fields == 0) continue;
        json::Value evidence = json::Value::object();
        evidence.set("collector", collector);
        evidence.set("fields", std::move(names));
        const std::uint64_t methods = bodies.size();
        // With two temporary fields and five methods, possible_uses is 10; if the first field is
        // read in two methods and the second in one, uses is 3.
        observations.push_back(common::observation(
            type.symbol, type.location,
            {{"fields", fields}, {"methods", methods}, {"uses", uses}, {"possible_uses", fields * methods}},
            std::move(evidence)));
    }
    return observations;
}

}  // namespace varkle::collectors::structural
