/*
 * Checks the ignore-guidance catalog against a registry and then finds records in it.
 * guidance_catalog_from_text reads the text, then checks the header, then coverage against the
 * registry's smells, then each record's identity and content, stopping at the first failure; the
 * returned records keep catalog order. The lookups scan that validated list linearly and treat a
 * miss as an internal error.
 */
#include "policy/when_to_ignore.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "policy/registry.hpp"
#include "policy/registry_read.hpp"
#include "sys/embedded.hpp"
#include "text/whitespace.hpp"
#include "sys/internal_error.hpp"

namespace varkle::policy {

// For a smell id s, the record must have version 1, guidance_ref "s@1" and a source_url made of
// the prefix followed by s.
bool valid_guidance_identity(const WhenToIgnore& record) {
    return record.version == 1 && record.guidance_ref == record.smell_id + "@1" &&
           record.source_url == std::string(SMELL_REFERENCE_PREFIX) + record.smell_id;
}

bool valid_guidance_content(const WhenToIgnore& record) {
    const bool known_provenance =
        record.provenance == AUTHORED_PROVENANCE || record.provenance == QUOTED_PROVENANCE;
    return known_provenance && record.checked_on == GUIDANCE_CHECKED_ON && !record.items.empty() &&
           std::none_of(record.items.begin(), record.items.end(),
                        [](const std::string& item) { return text::is_unicode_blank(item); });
}

Result<void> validate_guidance(const WhenToIgnore& record) {
    if (!valid_guidance_identity(record) || !valid_guidance_content(record)) {
        return fail("invalid when-to-ignore guidance: " + record.smell_id);
    }
    return {};
}

Result<void> validate_guidance_coverage(const Registry& registry, const std::vector<WhenToIgnore>& records) {
    // The views point into strings of the registry and the records, which both outlive this call.
    std::set<std::string_view> smell_ids;
    for (const Smell& smell : registry.smells) smell_ids.insert(smell.id);
    std::set<std::string_view> covered;
    for (const WhenToIgnore& record : records) covered.insert(record.smell_id);
    // Both tests are needed. Smells {a,b} with records a,a pass the size test but cover only {a};
    // records a,b,b cover {a,b} but number 3, not 2. Smell ids repeated in the registry collapse
    // in the set.
    if (records.size() != smell_ids.size() || covered != smell_ids) {
        return fail("when-to-ignore guidance must cover every smell exactly once");
    }
    return {};
}

Result<std::vector<WhenToIgnore>> guidance_catalog_from_text(const Registry& registry, std::string_view text) {
    Result<GuidanceCatalog> read = read_guidance_catalog(text);
    if (!read) return fail("invalid embedded when-to-ignore catalog: " + read.error());
    GuidanceCatalog catalog = std::move(read).value();
    if (catalog.schema_version != 1 || catalog.catalog_id != GUIDANCE_CATALOG_ID) {
        return fail("invalid embedded when-to-ignore catalog header");
    }
    if (Result<void> covered = validate_guidance_coverage(registry, catalog.records); !covered) {
        return fail(covered.error());
    }
    // Records are checked only after coverage passes, so a catalog with both faults reports the
    // coverage error.
    for (const WhenToIgnore& record : catalog.records) {
        if (Result<void> valid = validate_guidance(record); !valid) return fail(valid.error());
    }
    return std::move(catalog.records);
}

std::string_view guidance_catalog_json() {
    std::optional<std::string_view> text = embedded::file("rules/when-to-ignore-v1.json");
    if (!text) internal_error("the ignore-guidance catalog is not embedded");
    return *text;
}

// With coverage checked, the first match is the only one.
const WhenToIgnore& guidance_for_smell(const std::vector<WhenToIgnore>& catalog, std::string_view smell_id) {
    for (const WhenToIgnore& record : catalog) {
        if (record.smell_id == smell_id) return record;
    }
    internal_error("validated guidance catalog has no record for smell " + std::string(smell_id));
}

const WhenToIgnore& guidance_for_ref(const std::vector<WhenToIgnore>& catalog, std::string_view guidance_ref) {
    for (const WhenToIgnore& record : catalog) {
        if (record.guidance_ref == guidance_ref) return record;
    }
    internal_error("validated guidance catalog has no record " + std::string(guidance_ref));
}

}  // namespace varkle::policy
