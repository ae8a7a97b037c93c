#pragma once
// The rule-pack registry: the validated in-memory form of one built-in rule pack together with the
// ignore-guidance catalog. Every later step of a command works from the Registry that registry() returns.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "policy/language.hpp"
#include "policy/when_to_ignore.hpp"
#include "sys/result.hpp"

namespace varkle::policy {

// The pack's header on the smell catalog that it implements.
struct Catalog {
    std::string source;
    std::string checked_on;
    std::uint64_t item_count = 0;
    std::string guidance_pack;
};

struct Smell {
    std::string id;
    std::string name;
    std::string category;
    std::string applicability;  // "applicable" or "not_applicable_native_rust"
    std::vector<std::string> rules;
};

struct Rule {
    std::string id;
    std::uint32_t version = 0;
    std::string smell;
    std::string kind;            // "metric", "indicator", "project_contract" or "history"
    std::string implementation;  // "implemented" or "not_implemented"
    std::vector<std::string> inputs;
    std::map<std::string, std::uint64_t> parameters;  // ascending byte order of the name
    std::string contract;
};

struct Registry {
    std::uint32_t schema_version = 0;
    std::string rule_pack;
    Language language = Language::Rust;
    Catalog catalog;
    std::vector<Smell> smells;
    std::vector<Rule> rules;
    // Not part of the pack text: the validated ignore-guidance records, in catalog order.
    std::vector<WhenToIgnore> guidance_catalog;
};

// The stored text of a built-in pack, unchanged, or "unsupported rule pack: " and the id.
Result<std::string_view> registry_json(std::string_view rule_pack);

// Reads and validates the built-in pack and the ignore-guidance catalog; a new Registry on every call.
Result<Registry> registry(std::string_view rule_pack);

// registry() over given texts in place of the stored ones, so that damaged copies can be checked.
Result<Registry> registry_from_texts(std::string_view rule_pack, std::string_view pack_text,
                                     std::string_view guidance_catalog_text);

// The validation steps, in the order registry() runs them.
Result<void> validate_catalog(const Registry& registry, std::string_view rule_pack);
Result<void> validate_smell_catalog(const Registry& registry);
Result<void> validate_smell_mappings(const Registry& registry);
Result<void> validate_applicability(const Registry& registry);
Result<void> validate_rules(const Registry& registry);

// The first rule with this id; validation made it certain to exist, so a miss is an internal error.
const Rule& rule_by_id(const Registry& registry, std::string_view rule_id);

}  // namespace varkle::policy
