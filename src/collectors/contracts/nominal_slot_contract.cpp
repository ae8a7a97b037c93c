/*
 * Reports each class of the source model whose fields have a domain-role name but a primitive
 * authored type in the rule's language. A name is tested against a fixed list of role words after
 * ASCII lowering, and the type test is left to common::primitive_type for the language the rule
 * names. A class with no such field gives no observation. Otherwise one observation carries the
 * count and the matching field names in field order.
 */
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/primitive_type.hpp"
#include "collectors/common/rule_language.hpp"
#include "collectors/contracts/contracts.hpp"

namespace varkle::collectors::contracts {
namespace {

// Words that name a domain role: a slot called by one of them deserves a type of its own.
constexpr std::array<std::string_view, 13> DOMAIN_ROLES = {"id",      "uuid",     "email", "phone", "amount",
                                                           "price",   "currency", "date",  "time",  "address",
                                                           "country", "postcode", "zip"};

// Only A to Z are lowered; every other byte, including those of non-ASCII letters, is copied
// unchanged.
std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The whole name is a role word, or its last "_"-separated part is: USER_ID is, userId and zipcode are not.
bool semantically_nominal_name(std::string_view name) {
    const std::string lowered = ascii_lower(name);
    const std::string_view subject = lowered;
    for (std::string_view role : DOMAIN_ROLES) {
        if (subject == role) return true;
        // Requiring "_" just before the suffix accepts user_id and rejects zipcode. Worked:
        // USER_ID lowers to user_id, which is 7 bytes against 2 and ends with "id", and index
        // 7-2-1=4 holds "_", so it counts.
        if (subject.size() > role.size() && subject.ends_with(role) && subject[subject.size() - role.size() - 1] == '_')
            return true;
    }
    return false;
}

}  // namespace

Observations nominal_slot_contract(const policy::Rule& rule, const model::SourceModel& model) {
    const std::string_view language = common::rule_language(rule);
    const std::string_view collector =
        common::collector_name(rule_runtime::RuleKind::NominalSlotContract, language).name;
    Observations observations;
    for (const model::ClassFact& type : model.classes) {
        json::Value slots = json::Value::array();
        std::uint64_t mismatches = 0;
        for (const model::FieldFact& field : type.fields) {
            // Both tests must hold: a role name with a non-primitive type is skipped, and so is a
            // primitive with an ordinary name.
            if (!semantically_nominal_name(field.name) || !common::primitive_type(language, field.authored_type))
                continue;
            slots.push(json::Value(field.name));
            ++mismatches;
        }
        if (mismatches == 0) continue;
        json::Value evidence = json::Value::object();
        evidence.set("collector", collector);
        evidence.set("primitive_semantic_slots", std::move(slots));
        evidence.set("scope", "well-known domain-role suffixes; optional project contracts may strengthen this check");
        observations.push_back(
            common::observation(type.symbol, type.location, {{"mismatches", mismatches}}, std::move(evidence)));
    }
    return observations;
}

}  // namespace varkle::collectors::contracts
