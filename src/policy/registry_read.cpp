/*
 * Turns the pack text and the ignore-guidance catalog text into plain records through the JSON
 * reader. Each read_* helper starts from an empty record and hands r.record a table of key names
 * to lambdas; each lambda reads the value under its key with the matching reader call and stores
 * it in the record, which it captures by reference. Nested lists and records reuse the same
 * Reader, so a whole text is read in one pass. read_registry and read_guidance_catalog wrap that
 * pass in json::read, which yields the Result.
 */
#include "policy/registry_read.hpp"

#include "json/reader.hpp"

namespace varkle::policy {
namespace {

// Each element is read with r.string(), and the vector keeps the order of the text.
std::vector<std::string> read_strings(json::Reader& r) {
    return r.vector<std::string>([&] { return r.string(); });
}

Catalog read_catalog(json::Reader& r) {
    Catalog catalog;
    r.record("Catalog", {
                            {"source", [&] { catalog.source = r.string(); }},
                            {"checked_on", [&] { catalog.checked_on = r.string(); }},
                            {"item_count", [&] { catalog.item_count = r.u64(); }},
                            {"guidance_pack", [&] { catalog.guidance_pack = r.string(); }},
                        });
    return catalog;
}

Smell read_smell(json::Reader& r) {
    Smell smell;
    r.record("Smell", {
                          {"id", [&] { smell.id = r.string(); }},
                          {"name", [&] { smell.name = r.string(); }},
                          {"category", [&] { smell.category = r.string(); }},
                          {"applicability", [&] { smell.applicability = r.string(); }},
                          {"rules", [&] { smell.rules = read_strings(r); }},
                      });
    return smell;
}

Rule read_rule(json::Reader& r) {
    Rule rule;
    // parameters lands in a std::map, so the Rule holds the names in ascending byte order whatever
    // order they have in the text.
    r.record("Rule", {
                         {"id", [&] { rule.id = r.string(); }},
                         {"version", [&] { rule.version = r.u32(); }},
                         {"smell", [&] { rule.smell = r.string(); }},
                         {"kind", [&] { rule.kind = r.string(); }},
                         {"implementation", [&] { rule.implementation = r.string(); }},
                         {"inputs", [&] { rule.inputs = read_strings(r); }},
                         {"parameters",
                          [&] { rule.parameters = r.map_last_wins<std::uint64_t>([&] { return r.u64(); }); }},
                         {"contract", [&] { rule.contract = r.string(); }},
                     });
    return rule;
}

// The handlers mirror WhenToIgnore field by field; version is read as a u32 and every other scalar
// as text.
WhenToIgnore read_record(json::Reader& r) {
    WhenToIgnore record;
    r.record("WhenToIgnore", {
                                 {"guidance_ref", [&] { record.guidance_ref = r.string(); }},
                                 {"smell_id", [&] { record.smell_id = r.string(); }},
                                 {"version", [&] { record.version = r.u32(); }},
                                 {"provenance", [&] { record.provenance = r.string(); }},
                                 {"source_url", [&] { record.source_url = r.string(); }},
                                 {"checked_on", [&] { record.checked_on = r.string(); }},
                                 {"items", [&] { record.items = read_strings(r); }},
                             });
    return record;
}

}  // namespace

Result<StoredRegistry> read_registry(std::string_view text) {
    return json::read(text, [](json::Reader& r) {
        // The language name stays as text in StoredRegistry and is not converted here, so
        // registry.language keeps its default until registry_from_texts maps the name.
        StoredRegistry stored;
        Registry& registry = stored.registry;
        r.record("Registry", {
                                 {"schema_version", [&] { registry.schema_version = r.u32(); }},
                                 {"rule_pack", [&] { registry.rule_pack = r.string(); }},
                                 {"language", [&] { stored.language = r.string(); }},
                                 {"catalog", [&] { registry.catalog = read_catalog(r); }},
                                 {"smells", [&] { registry.smells = r.vector<Smell>([&] { return read_smell(r); }); }},
                                 {"rules", [&] { registry.rules = r.vector<Rule>([&] { return read_rule(r); }); }},
                             });
        return stored;
    });
}

// Only the file's shape is checked here; its header values, its coverage of the smells and each
// record's contents are checked afterwards by guidance_catalog_from_text.
Result<GuidanceCatalog> read_guidance_catalog(std::string_view text) {
    return json::read(text, [](json::Reader& r) {
        GuidanceCatalog catalog;
        r.record("GuidanceCatalog",
                 {
                     {"schema_version", [&] { catalog.schema_version = r.u32(); }},
                     {"catalog_id", [&] { catalog.catalog_id = r.string(); }},
                     {"records", [&] { catalog.records = r.vector<WhenToIgnore>([&] { return read_record(r); }); }},
                 });
        return catalog;
    });
}

}  // namespace varkle::policy
