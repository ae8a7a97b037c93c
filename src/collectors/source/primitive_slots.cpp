// Per class with fields, how many of its fields are annotated with one of the language's primitive types.

#include <algorithm>
#include <cstdint>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/primitive_type.hpp"
#include "collectors/common/rule_language.hpp"
#include "collectors/source/source.hpp"

namespace varkle::collectors::source {

// Makes one observation per class that has fields. Classes without fields are skipped, so
// total_slots is never zero.
Observations primitive_slots(const policy::Rule& rule, const model::SourceModel& model) {
    const std::string_view language = common::rule_language(rule);
    Observations made;
    for (const model::ClassFact& type : model.classes) {
        if (type.fields.empty()) continue;
        // raw counts the fields whose authored type primitive_type accepts for the rule's
        // language. For example, three fields, two of them primitive, give raw_slots 2 and
        // total_slots 3.
        const auto raw = static_cast<std::uint64_t>(std::count_if(
            type.fields.begin(), type.fields.end(),
            [&](const model::FieldFact& field) { return common::primitive_type(language, field.authored_type); }));
        json::Value evidence = json::Value::object();
        // The collector name is derived from the rule kind together with the language.
        evidence.set("collector", common::collector_name(rule_runtime::RuleKind::PrimitiveSlots, language).name);
        evidence.set("language", language);
        evidence.set("scope", "annotated class slots");
        made.push_back(common::observation(type.symbol, type.location,
                                           {{"raw_slots", raw}, {"total_slots", type.fields.size()}},
                                           std::move(evidence)));
    }
    return made;
}

}  // namespace varkle::collectors::source
