/*
 * Builds and validates the registry of a built-in rule pack. registry looks up the pack's embedded
 * JSON; registry_from_texts then reads it, resolves its language, runs the catalog, smell,
 * mapping, applicability and rule checks in that order, and finally reads the reviewer guidance
 * catalog against the validated registry. The first failing check's message is returned. Cases
 * that embedded data should never produce, such as a listed pack missing from the embedded files
 * or a lookup of an unknown rule id, are internal errors instead.
 */
#include "policy/registry.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <tuple>

#include "policy/canonical_smells.hpp"
#include "policy/registry_read.hpp"
#include "sys/embedded.hpp"
#include "sys/internal_error.hpp"

namespace varkle::policy {
namespace {

struct BuiltInPack {
    std::string_view id;
    std::string_view path;
};

// The only pack ids accepted; any other rule_pack is reported as unsupported.
constexpr std::array<BuiltInPack, 3> BUILT_IN_PACKS = {{
    {"rust-v1", "rules/rust-v1.json"},
    {"python-v1", "rules/python-v1.json"},
    {"typescript-v1", "rules/typescript-v1.json"},
}};

constexpr std::string_view CATALOG_CHECKED_ON = "2026-09-19";
// Both the catalog's declared item count and the registry's smell list must equal this number.
constexpr std::uint64_t CATALOG_ITEM_COUNT = 23;
// These two are the only applicability values validate_smell_mappings accepts.
constexpr std::string_view APPLICABLE = "applicable";
constexpr std::string_view NOT_APPLICABLE_NATIVE_RUST = "not_applicable_native_rust";

bool is_one_of(std::string_view value, std::initializer_list<std::string_view> allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

Failure invalid_catalog(std::string_view rule_pack) {
    return fail("invalid embedded " + std::string(rule_pack) + " catalog");
}

// Linear search; once validate_smell_catalog has passed, rule ids are unique, so the first match
// is the only one.
const Rule* find_rule(const Registry& registry, std::string_view rule_id) {
    for (const Rule& rule : registry.rules) {
        if (rule.id == rule_id) return &rule;
    }
    return nullptr;
}

bool listed_by_some_smell(const Registry& registry, std::string_view rule_id) {
    for (const Smell& smell : registry.smells) {
        if (std::find(smell.rules.begin(), smell.rules.end(), rule_id) != smell.rules.end()) return true;
    }
    return false;
}

// Besides the field checks, each rule must be listed by some smell; with validate_smell_mappings
// this makes every rule's smell field name the smell that lists it.
bool valid_rule(const Registry& registry, const Rule& rule) {
    return rule.version == 1 && !rule.inputs.empty() && !rule.contract.empty() &&
           is_one_of(rule.implementation, {"implemented", "not_implemented"}) &&
           is_one_of(rule.kind, {"metric", "indicator", "project_contract", "history"}) &&
           listed_by_some_smell(registry, rule.id);
}

}  // namespace

// An unknown id is a user failure; a known id whose file is not embedded is an internal error.
Result<std::string_view> registry_json(std::string_view rule_pack) {
    for (const BuiltInPack& pack : BUILT_IN_PACKS) {
        if (pack.id != rule_pack) continue;
        std::optional<std::string_view> text = embedded::file(pack.path);
        if (!text) internal_error("built-in rule pack is not embedded: " + std::string(pack.path));
        return *text;
    }
    return fail("unsupported rule pack: " + std::string(rule_pack));
}

Result<void> validate_catalog(const Registry& registry, std::string_view rule_pack) {
    const Catalog& catalog = registry.catalog;
    // Every catalog field is compared to a pinned constant; the last clause also ties the smell
    // list's length to the declared count.
    const bool valid = registry.schema_version == 1 && registry.rule_pack == rule_pack &&
                       catalog.source == CATALOG_INDEX_URL && catalog.checked_on == CATALOG_CHECKED_ON &&
                       catalog.item_count == CATALOG_ITEM_COUNT && catalog.guidance_pack == GUIDANCE_CATALOG_ID &&
                       registry.smells.size() == catalog.item_count;
    if (!valid) return invalid_catalog(rule_pack);
    return {};
}

Result<void> validate_smell_catalog(const Registry& registry) {
    using Triple = std::tuple<std::string_view, std::string_view, std::string_view>;
    std::set<Triple> canonical;
    // Triples compare id, name and category together, so a renamed smell or one moved to another
    // category fails just like a missing one.
    for (const CanonicalSmell& smell : canonical_smells()) canonical.emplace(smell.id, smell.name, smell.category);
    std::set<Triple> listed;
    for (const Smell& smell : registry.smells) listed.emplace(smell.id, smell.name, smell.category);
    std::set<std::string_view> rule_ids;
    // A repeated rule id collapses in the set, so the size comparison detects it.
    for (const Rule& rule : registry.rules) rule_ids.insert(rule.id);
    if (listed != canonical || rule_ids.size() != registry.rules.size()) {
        return fail("registry does not exactly match the pinned canonical smell catalog");
    }
    return {};
}

Result<void> validate_smell_mappings(const Registry& registry) {
    for (const Smell& smell : registry.smells) {
        // Example: an "applicable" smell with no rules, or a "not_applicable_native_rust" smell
        // with rules, both fail.
        const bool consistent = (smell.applicability == APPLICABLE && !smell.rules.empty()) ||
                                (smell.applicability == NOT_APPLICABLE_NATIVE_RUST && smell.rules.empty());
        if (!consistent) return fail("invalid applicability: " + smell.id);
        for (const std::string& rule_id : smell.rules) {
            const Rule* rule = find_rule(registry, rule_id);
            // A rule id listed by a smell must exist and name that same smell in its own smell
            // field.
            if (rule == nullptr || rule->smell != smell.id) return fail("invalid smell rule mapping: " + rule_id);
        }
    }
    return {};
}

// After validate_smell_mappings: a smell that is not applicable is not applicable to native Rust.
Result<void> validate_applicability(const Registry& registry) {
    const LanguageRow& row = language_row(registry.language);
    std::set<std::string_view> excluded;
    for (const Smell& smell : registry.smells) {
        if (smell.applicability != APPLICABLE) excluded.insert(smell.id);
    }
    const std::set<std::string_view> expected(row.not_applicable_smells.begin(), row.not_applicable_smells.end());
    // Example: the Rust pack's non-applicable set must be exactly the two smells of its row; for
    // Python or TypeScript any non-applicable smell fails.
    if (excluded == expected) return {};
    if (expected.empty()) return fail(std::string(row.name) + " catalog must mark every canonical smell applicable");
    return fail("invalid native Rust applicability exclusions");
}

Result<void> validate_rules(const Registry& registry) {
    for (const Rule& rule : registry.rules) {
        if (!valid_rule(registry, rule)) return fail("invalid rule contract: " + rule.id);
    }
    return {};
}

Result<Registry> registry_from_texts(std::string_view rule_pack, std::string_view pack_text,
                                     std::string_view guidance_catalog_text) {
    Result<StoredRegistry> read = read_registry(pack_text);
    if (!read) return fail("invalid embedded registry: " + read.error());
    std::optional<Language> language = language_named(read->language);
    // A language name that no row knows is reported as an invalid catalog for the requested pack.
    if (!language) return invalid_catalog(rule_pack);
    Registry registry = std::move(read->registry);
    registry.language = *language;
    // First failure wins: later steps rely on what earlier ones established.
    if (Result<void> step = validate_catalog(registry, rule_pack); !step) return fail(step.error());
    if (Result<void> step = validate_smell_catalog(registry); !step) return fail(step.error());
    if (Result<void> step = validate_smell_mappings(registry); !step) return fail(step.error());
    if (Result<void> step = validate_applicability(registry); !step) return fail(step.error());
    if (Result<void> step = validate_rules(registry); !step) return fail(step.error());
    // Read last because guidance_catalog_from_text takes the fully validated registry.
    Result<std::vector<WhenToIgnore>> guidance = guidance_catalog_from_text(registry, guidance_catalog_text);
    if (!guidance) return fail(guidance.error());
    registry.guidance_catalog = std::move(guidance).value();
    return registry;
}

Result<Registry> registry(std::string_view rule_pack) {
    Result<std::string_view> text = registry_json(rule_pack);
    if (!text) return fail(text.error());
    Result<Registry> built = registry_from_texts(rule_pack, *text, guidance_catalog_json());
    return built;
}

const Rule& rule_by_id(const Registry& registry, std::string_view rule_id) {
    if (const Rule* rule = find_rule(registry, rule_id)) return *rule;
    // Callers pass only ids of the validated pack, so a miss is treated as an internal error
    // rather than a failure.
    internal_error("validated registry has no rule " + std::string(rule_id));
}

}  // namespace varkle::policy
