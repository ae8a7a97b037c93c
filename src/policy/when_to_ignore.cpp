#include "policy/when_to_ignore.hpp"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "policy/registry.hpp"
#include "policy/registry_read.hpp"
#include "sys/embedded.hpp"
#include "sys/internal_error.hpp"

namespace varkle::policy {
namespace {

// White space in the Unicode sense, as the item check counts it.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Texts here come from the JSON reader and are valid UTF-8; any byte outside a known sequence shape
// simply counts as a character that is not white space.
bool blank(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (!is_white_space(c)) return false;
        i += length;
    }
    return true;
}

}  // namespace

bool valid_guidance_identity(const WhenToIgnore& record) {
    return record.version == 1 && record.guidance_ref == record.smell_id + "@1" &&
           record.source_url == std::string(SMELL_REFERENCE_PREFIX) + record.smell_id;
}

bool valid_guidance_content(const WhenToIgnore& record) {
    const bool known_provenance =
        record.provenance == AUTHORED_PROVENANCE || record.provenance == QUOTED_PROVENANCE;
    return known_provenance && record.checked_on == GUIDANCE_CHECKED_ON && !record.items.empty() &&
           std::none_of(record.items.begin(), record.items.end(), [](const std::string& item) { return blank(item); });
}

Result<void> validate_guidance(const WhenToIgnore& record) {
    if (!valid_guidance_identity(record) || !valid_guidance_content(record)) {
        return fail("invalid when-to-ignore guidance: " + record.smell_id);
    }
    return {};
}

Result<void> validate_guidance_coverage(const Registry& registry, const std::vector<WhenToIgnore>& records) {
    std::set<std::string_view> smell_ids;
    for (const Smell& smell : registry.smells) smell_ids.insert(smell.id);
    std::set<std::string_view> covered;
    for (const WhenToIgnore& record : records) covered.insert(record.smell_id);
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

Result<std::vector<WhenToIgnore>> embedded_guidance_catalog(const Registry& registry) {
    return guidance_catalog_from_text(registry, guidance_catalog_json());
}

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
