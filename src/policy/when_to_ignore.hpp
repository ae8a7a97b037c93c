#pragma once
// The ignore-guidance catalog: for every smell kind, when a finding of it may be left alone. One catalog
// serves all three rule packs; registry() reads and validates it on every call.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sys/result.hpp"

namespace varkle::policy {

struct Registry;

// Address prefix of the public catalog's per-smell pages; a smell's page is this prefix and its id.
inline constexpr std::string_view SMELL_REFERENCE_PREFIX = "https://refactoring.guru/smells/";

inline constexpr std::string_view GUIDANCE_CATALOG_ID = "when-to-ignore-v1";
inline constexpr std::string_view GUIDANCE_CHECKED_ON = "2026-09-25";
// Items written for this catalog.
inline constexpr std::string_view AUTHORED_PROVENANCE = "varkle_authored";
// Items that summarise, in our own words, what the public catalog says about leaving the smell alone.
inline constexpr std::string_view QUOTED_PROVENANCE = "public_catalog_summary";

// One record, fields in declared (and written) order.
struct WhenToIgnore {
    std::string guidance_ref;
    std::string smell_id;
    std::uint32_t version = 0;
    std::string provenance;
    std::string source_url;
    std::string checked_on;
    std::vector<std::string> items;

    bool operator==(const WhenToIgnore&) const = default;
};

// The catalog file.
struct GuidanceCatalog {
    std::uint32_t schema_version = 0;
    std::string catalog_id;
    std::vector<WhenToIgnore> records;
};

// version 1, guidance_ref = smell_id + "@1", source_url = prefix + smell_id.
bool valid_guidance_identity(const WhenToIgnore& record);
// Known provenance, the pinned check date, and at least one item, none of them blank.
bool valid_guidance_content(const WhenToIgnore& record);
// Both checks, or "invalid when-to-ignore guidance: " and the record's smell id.
Result<void> validate_guidance(const WhenToIgnore& record);

// Coverage: one record for each distinct smell id of the registry.
Result<void> validate_guidance_coverage(const Registry& registry, const std::vector<WhenToIgnore>& records);

// Reads and validates a catalog text against the registry under construction; returns its records in
// catalog order.
Result<std::vector<WhenToIgnore>> guidance_catalog_from_text(const Registry& registry, std::string_view text);
// The stored catalog text, rules/when-to-ignore-v1.json, unchanged.
std::string_view guidance_catalog_json();

// Lookups that validation made certain: a miss is a broken invariant (an internal error).
// A rule's record: the first whose smell_id is the rule's smell.
const WhenToIgnore& guidance_for_smell(const std::vector<WhenToIgnore>& catalog, std::string_view smell_id);
// A finding's record: the first whose guidance_ref is the finding's guidance reference.
const WhenToIgnore& guidance_for_ref(const std::vector<WhenToIgnore>& catalog, std::string_view guidance_ref);

}  // namespace varkle::policy
