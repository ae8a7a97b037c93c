// registry() over damaged copies of the stored pack and catalog texts: every validation step, its message,
// and the order in which the steps run.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "policy/registry.hpp"
#include "policy/when_to_ignore.hpp"

namespace varkle::policy {
namespace {

// Copies the stored pack text so a test can edit it freely. The result of registry_json is
// dereferenced directly, so only pack ids that have stored text may be passed.
std::string pack_text(std::string_view pack) { return std::string(*registry_json(pack)); }
std::string catalog_text() { return std::string(guidance_catalog_json()); }

// Replaces the one occurrence of `from`; a missing or repeated `from` is a mistake in the test itself.
std::string edit(std::string text, std::string_view from, std::string_view to) {
    // A second search from at + 1 finds any repeat. For "a,b,a" with from "a", at is 0 and the
    // second find returns 4, so it throws. An empty from also throws, because find returns 0 and
    // then 1.
    const std::size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) {
        throw std::invalid_argument("not exactly one occurrence of: " + std::string(from));
    }
    // text was taken by value, so the replacement changes only this local copy and the caller's
    // string stays as it was.
    return text.replace(at, from.size(), to);
}

// The bytes of one catalog record, from its "    {" line to its "    }" (without the comma).
std::pair<std::size_t, std::size_t> record_span(const std::string& text, std::string_view smell_id) {
    // Records are located by their "@1" guidance_ref, so a record must still carry that reference
    // when it is looked up. edit_record finds the record before changing it, so it can still edit
    // that reference.
    const std::size_t key = text.find("\"guidance_ref\": \"" + std::string(smell_id) + "@1\"");
    if (key == std::string::npos) throw std::invalid_argument("no record for " + std::string(smell_id));
    // The search runs backward from the key to the record's opening line. This assumes CRLF line
    // endings and four spaces of indentation.
    const std::size_t begin = text.rfind("    {\r\n", key);
    // The 7 is the length of "\r\n    }". If that text starts at byte 100, end is 107, just past
    // the brace and before any comma.
    const std::size_t end = text.find("\r\n    }", key) + 7;
    return {begin, end};
}

std::string record_of(const std::string& text, std::string_view smell_id) {
    // The span is half open, so end - begin is the record's exact length.
    auto [begin, end] = record_span(text, smell_id);
    return text.substr(begin, end - begin);
}

// The change is made inside one record, where from only has to occur once. A text such as
// "\"version\": 1", which appears in every record, can then be edited for one smell. The whole old
// record is unique in the catalog, so the outer edit puts the changed record back in its place.
std::string edit_record(const std::string& text, std::string_view smell_id, std::string_view from,
                        std::string_view to) {
    const std::string record = record_of(text, smell_id);
    return edit(text, record, edit(record, from, to));
}

// Replaces a record's whole items array with `items` (JSON text).
std::string set_items(const std::string& text, std::string_view smell_id, std::string_view items) {
    const std::string record = record_of(text, smell_id);
    // The span runs from the key through the closing bracket. The 9 is the length of "\r\n
    // ]", whose bracket is indented six spaces. The key is written back with the new array, so
    // only the value changes.
    const std::size_t begin = record.find("\"items\": [");
    const std::size_t end = record.find("\r\n      ]", begin) + 9;
    std::string changed = record;
    changed.replace(begin, end - begin, "\"items\": " + std::string(items));
    return edit(text, record, changed);
}

// "(loaded)" stands for success, so a case that loads without error fails with a readable mismatch
// instead of reading an error that isn't there.
std::string load_error(std::string_view pack, const std::string& pack_edit, const std::string& catalog_edit) {
    Result<Registry> loaded = registry_from_texts(pack, pack_edit, catalog_edit);
    return loaded ? std::string("(loaded)") : loaded.error();
}

// Each edit in a case is applied in turn to the text left by the one before, and every from must
// occur exactly once at that point. The message is compared verbatim, including any parser line
// and column.
struct PackCase {
    const char* what;
    const char* pack;
    std::vector<std::pair<std::string, std::string>> edits;
    std::string message;
};

// Cases are grouped by validation step. Parser positions refer to the edited text, so a layout
// change in a stored pack shifts the expected lines and columns.
TEST(RegistryValidation, DamagedPackTextsFailAtTheirStep) {
    // This prefix is joined to both sides of one edit so that its from, together with the
    // applicability that follows, matches a single entry.
    const std::string rb = R"("category":"object-orientation-abusers","applicability":)";
    // A canonical smell listed twice, or two rules given one id, keeps every count intact and
    // passes the header step. Only the canonical comparison catches them. The last case empties
    // two contracts, navigation_chains first, yet rust.unused_code is reported. Rules are
    // therefore checked in pack order, and the first failure stops validation.
    const std::vector<PackCase> cases = {
        // Reading.
        {"top-level key the record does not define", "rust-v1",
         {{"  \"schema_version\": 1,\r\n", "  \"schema_version\": 1,\r\n  \"guidance_catalog\": [],\r\n"}},
         "invalid embedded registry: unknown field `guidance_catalog`, expected one of `schema_version`, "
         "`rule_pack`, `language`, `catalog`, `smells`, `rules` at line 3 column 20"},
        {"missing header key", "rust-v1", {{"  \"language\": \"rust\",\r\n", ""}},
         "invalid embedded registry: missing field `language` at line 60 column 1"},
        {"repeated smell key", "rust-v1",
         {{R"({"id":"comments","name":"Comments",)", R"({"id":"comments","name":"Comments","name":"Comments",)"}},
         "invalid embedded registry: duplicate field `name` at line 19 column 45"},
        {"rule version as text", "rust-v1", {{R"({"id":"rust.function_lines","version":1,)",
                                              R"({"id":"rust.function_lines","version":"1",)"}},
         "invalid embedded registry: invalid type: string \"1\", expected u32 at line 32 column 45"},
        {"catalog header as text", "rust-v1",
         {{R"("catalog": {"source")", R"("catalog": "x", "y": {"source")"}},
         "invalid embedded registry: invalid type: string \"x\", expected struct Catalog at line 5 column 16"},
        {"trailing comma after the last rule", "rust-v1",
         {{"\"contract\":\"rust-navigation-chains\"}\r\n", "\"contract\":\"rust-navigation-chains\"},\r\n"}},
         "invalid embedded registry: trailing comma at line 60 column 3"},
        // Header.
        {"schema version", "rust-v1", {{"\"schema_version\": 1,", "\"schema_version\": 2,"}},
         "invalid embedded rust-v1 catalog"},
        {"language", "python-v1", {{"\"language\": \"python\"", "\"language\": \"go\""}},
         "invalid embedded python-v1 catalog"},
        {"catalog source", "rust-v1", {{"refactoring/smells\"", "refactoring/smells/\""}},
         "invalid embedded rust-v1 catalog"},
        {"catalog date without leading zeros", "rust-v1", {{"\"2026-09-19\"", "\"2026-9-19\""}},
         "invalid embedded rust-v1 catalog"},
        {"item count", "rust-v1", {{"\"item_count\":23", "\"item_count\":22"}}, "invalid embedded rust-v1 catalog"},
        {"guidance pack", "rust-v1", {{"\"guidance_pack\":\"when-to-ignore-v1\"", "\"guidance_pack\":\"when-to-ignore-v2\""}},
         "invalid embedded rust-v1 catalog"},
        {"a smell entry fewer than the count", "typescript-v1",
         {{R"(    {"id":"comments","name":"Comments","category":"dispensables","applicability":"applicable","rules":["typescript.comment_share"]},)"
           "\r\n",
           ""}},
         "invalid embedded typescript-v1 catalog"},
        // Canonical catalog.
        {"display name differing in letter case", "rust-v1", {{"\"Long Method\"", "\"Long method\""}},
         "registry does not exactly match the pinned canonical smell catalog"},
        {"category of another smell", "python-v1",
         {{R"("name":"Data Clumps","category":"bloaters")", R"("name":"Data Clumps","category":"couplers")"}},
         "registry does not exactly match the pinned canonical smell catalog"},
        {"a canonical smell listed twice", "rust-v1",
         {{R"({"id":"lazy-class","name":"Lazy Class","category":"dispensables")",
           R"({"id":"dead-code","name":"Dead Code","category":"dispensables")"}},
         "registry does not exactly match the pinned canonical smell catalog"},
        {"two rules with one id", "rust-v1", {{R"({"id":"rust.enum_variants",)", R"({"id":"rust.type_fields",)"}},
         "registry does not exactly match the pinned canonical smell catalog"},
        // Smell mappings.
        {"applicable without rules", "python-v1",
         {{R"("rules":["python.refused_bequest"])", R"("rules":[])"}}, "invalid applicability: refused-bequest"},
        {"not applicable with rules", "rust-v1",
         {{rb + R"("not_applicable_native_rust","rules":[])", rb + R"("not_applicable_native_rust","rules":["rust.function_lines"])"}},
         "invalid applicability: refused-bequest"},
        {"unknown applicability", "rust-v1",
         {{R"("bloaters","applicability":"applicable","rules":["rust.function_arguments"])",
           R"("bloaters","applicability":"Applicable","rules":["rust.function_arguments"])"}},
         "invalid applicability: long-parameter-list"},
        {"rule of another smell", "rust-v1",
         {{R"("rules":["rust.function_lines","rust.function_crap"])",
           R"("rules":["rust.function_lines","rust.type_fields","rust.function_crap"])"}},
         "invalid smell rule mapping: rust.type_fields"},
        {"rule that does not exist", "typescript-v1",
         {{R"("rules":["typescript.navigation_chains"])", R"("rules":["typescript.navigation_chain"])"}},
         "invalid smell rule mapping: typescript.navigation_chain"},
        // Applicability by language.
        {"portable smell not applicable", "python-v1",
         {{R"("applicability":"applicable","rules":["python.refused_bequest"])",
           R"("applicability":"not_applicable_native_rust","rules":[])"}},
         "python catalog must mark every canonical smell applicable"},
        {"portable smell not applicable (typescript)", "typescript-v1",
         {{R"("applicability":"applicable","rules":["typescript.parallel_inheritance"])",
           R"("applicability":"not_applicable_native_rust","rules":[])"}},
         "typescript catalog must mark every canonical smell applicable"},
        {"third native Rust exclusion", "rust-v1",
         {{R"("applicability":"applicable","rules":["rust.data_class"])",
           R"("applicability":"not_applicable_native_rust","rules":[])"}},
         "invalid native Rust applicability exclusions"},
        // Rules.
        {"kind in another letter case", "rust-v1",
         {{R"({"id":"rust.function_lines","version":1,"smell":"long-method","kind":"metric")",
           R"({"id":"rust.function_lines","version":1,"smell":"long-method","kind":"Metric")"}},
         "invalid rule contract: rust.function_lines"},
        {"no inputs", "rust-v1",
         {{R"("inputs":["built_in_collector"],"parameters":{"minimum_transitions":3})",
           R"("inputs":[],"parameters":{"minimum_transitions":3})"}},
         "invalid rule contract: rust.navigation_chains"},
        {"empty contract", "python-v1", {{R"("contract":"python-data-clumps")", R"("contract":"")"}},
         "invalid rule contract: python.data_clumps"},
        {"rule version", "rust-v1", {{R"({"id":"rust.data_class","version":1,)", R"({"id":"rust.data_class","version":2,)"}},
         "invalid rule contract: rust.data_class"},
        {"implementation", "rust-v1",
         {{R"("kind":"metric","implementation":"implemented","inputs":["built_in_collector"],"parameters":{"maximum_findings":0})",
           R"("kind":"metric","implementation":"partial","inputs":["built_in_collector"],"parameters":{"maximum_findings":0})"}},
         "invalid rule contract: rust.unused_code"},
        {"rule that no smell lists", "rust-v1",
         {{R"("rules":["rust.function_lines","rust.function_crap"])", R"("rules":["rust.function_lines"])"}},
         "invalid rule contract: rust.function_crap"},
        {"first failing rule in pack order", "rust-v1",
         {{R"("contract":"rust-navigation-chains")", R"("contract":"")"},
          {R"("contract":"rust-unused-code")", R"("contract":"")"}},
         "invalid rule contract: rust.unused_code"},
    };
    // Every case starts from a fresh copy of the stored pack and the unedited catalog, so the
    // error can only come from that case's own edits. SCOPED_TRACE labels any failure with the
    // case's description.
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = pack_text(c.pack);
        for (const auto& [from, to] : c.edits) text = edit(text, from, to);
        EXPECT_EQ(load_error(c.pack, text, catalog_text()), c.message);
    }
}

// Text stored for python-v1 is loaded under the id rust-v1. The header step rejects it, so that
// step checks the text against the requested id and not only that it is well formed.
TEST(RegistryValidation, PackTextOfAnotherIdFailsTheHeader) {
    EXPECT_EQ(load_error("rust-v1", pack_text("python-v1"), catalog_text()), "invalid embedded rust-v1 catalog");
}

// The slices below are [0, first), [second, third), [first, second) and [third, end). Joined in
// that order, the long-method line and the large-class line change places. This relies on
// long-method, large-class and primitive-obsession being consecutive entries in that order. Each
// slice carries its line's trailing comma and CRLF, and another entry follows both, so the swapped
// text stays valid JSON.
TEST(RegistryValidation, SmellEntriesMayComeInAnyOrder) {
    const std::string text = pack_text("rust-v1");
    const std::size_t first = text.find("    {\"id\":\"long-method\"");
    const std::size_t second = text.find("    {\"id\":\"large-class\"");
    const std::size_t third = text.find("    {\"id\":\"primitive-obsession\"");
    std::string swapped = text.substr(0, first) + text.substr(second, third - second) +
                          text.substr(first, second - first) + text.substr(third);
    Result<Registry> loaded = registry_from_texts("rust-v1", swapped, catalog_text());
    ASSERT_TRUE(loaded) << loaded.error();
    // Loaded smells follow the order of the text rather than a fixed canonical order.
    EXPECT_EQ(loaded->smells[0].id, "large-class");
    EXPECT_EQ(loaded->smells[1].id, "long-method");
}

// The catalog text is fully edited while the case vector is built. A helper that throws there
// fails the whole test before any case runs.
struct CatalogCase {
    const char* what;
    std::string catalog;
    std::string message;
};

// The record texts are taken from the unedited catalog so that cases can duplicate or remove them
// whole.
TEST(RegistryValidation, DamagedGuidanceCatalogsFailAtTheirStep) {
    const std::string text = catalog_text();
    const std::string long_method = record_of(text, "long-method");
    const std::string middle_man = record_of(text, "middle-man");
    const std::string bad = "invalid when-to-ignore guidance: ";
    const std::vector<CatalogCase> cases = {
        {"syntax", edit(text, "\"catalog_id\": \"when-to-ignore-v1\",", "\"catalog_id\": \"when-to-ignore-v1\""),
         "invalid embedded when-to-ignore catalog: expected `,` or `}` at line 4 column 3"},
        {"unknown record key", edit(text, "\"smell_id\": \"long-method\",", "\"smell\": \"long-method\","),
         "invalid embedded when-to-ignore catalog: unknown field `smell`, expected one of `guidance_ref`, "
         "`smell_id`, `version`, `provenance`, `source_url`, `checked_on`, `items` at line 7 column 13"},
        {"header key missing", edit(text, "  \"schema_version\": 1,\r\n", ""),
         "invalid embedded when-to-ignore catalog: missing field `schema_version` at line 262 column 1"},
        {"schema version", edit(text, "\"schema_version\": 1,", "\"schema_version\": 2,"),
         "invalid embedded when-to-ignore catalog header"},
        {"catalog id", edit(text, "\"catalog_id\": \"when-to-ignore-v1\"", "\"catalog_id\": \"when-to-ignore-v2\""),
         "invalid embedded when-to-ignore catalog header"},
        {"a second record for one smell", edit(text, long_method, long_method + ",\r\n" + long_method),
         "when-to-ignore guidance must cover every smell exactly once"},
        {"a smell without a record", edit(text, ",\r\n" + middle_man, ""),
         "when-to-ignore guidance must cover every smell exactly once"},
        {"a record for a smell the pack lacks",
         edit_record(text, "middle-man", "\"smell_id\": \"middle-man\"", "\"smell_id\": \"middle-men\""),
         "when-to-ignore guidance must cover every smell exactly once"},
        {"reference naming version 2", edit_record(text, "data-class", "\"data-class@1\"", "\"data-class@2\""),
         bad + "data-class"},
        {"record version 2", edit_record(text, "data-class", "\"version\": 1", "\"version\": 2"), bad + "data-class"},
        {"source address", edit_record(text, "comments", "https://refactoring.guru/smells/comments",
                                       "https://refactoring.guru/smells/comment"),
         bad + "comments"},
        {"unknown provenance", edit_record(text, "comments", "public_catalog_summary", "quoted"), bad + "comments"},
        {"date without leading zeros", edit_record(text, "lazy-class", "2026-09-25", "2026-9-25"), bad + "lazy-class"},
        {"no items", set_items(text, "dead-code", "[]"), bad + "dead-code"},
        {"blanks and tabs only", set_items(text, "dead-code", R"(["   \t  "])"), bad + "dead-code"},
        {"no-break spaces only", set_items(text, "dead-code", "[\"\u00a0\\u00a0\"]"), bad + "dead-code"},
        {"other Unicode white space only", set_items(text, "dead-code", R"(["\u3000\u2028\u0085\u2009"])"),
         bad + "dead-code"},
        {"an empty item after a good one", set_items(text, "middle-man", R"(["Forwarding layers can stay.", ""])"),
         bad + "middle-man"},
        {"first failing record in catalog order",
         set_items(set_items(text, "middle-man", "[]"), "feature-envy", "[]"), bad + "feature-envy"},
    };
    // One unedited python-v1 pack serves every case, so each message must come from the catalog
    // step.
    const std::string pack = pack_text("python-v1");
    for (const CatalogCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load_error("python-v1", pack, c.catalog), c.message);
    }
}

// A catalog of "not json" would fail as soon as it was parsed. The expected message is instead the
// pack's rule contract error, so every pack step finishes before the catalog text is read.
TEST(RegistryValidation, PackStepsRunBeforeTheCatalogIsRead) {
    std::string pack = edit(pack_text("rust-v1"), R"("contract":"rust-lazy-class")", R"("contract":"")");
    EXPECT_EQ(load_error("rust-v1", pack, "not json"), "invalid rule contract: rust.lazy_class");
}

// Items made only of white space are rejected, but this shows that validation does not trim. An
// item with blanks around real text is stored byte for byte.
TEST(RegistryValidation, ItemsWithSurroundingBlanksPassUntrimmed) {
    std::string catalog = set_items(catalog_text(), "dead-code", R"(["  keep me  "])");
    Result<Registry> loaded = registry_from_texts("rust-v1", pack_text("rust-v1"), catalog);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(guidance_for_smell(loaded->guidance_catalog, "dead-code").items,
              std::vector<std::string>{"  keep me  "});
}

// edit needs first + ",\r\n" + second to occur exactly once, so the two records must be adjacent
// in that order. The swap trades their places and keeps the separator between them.
TEST(RegistryValidation, GuidanceCatalogKeepsTheOrderOfItsRecords) {
    const std::string text = catalog_text();
    const std::string first = record_of(text, "long-method");
    const std::string second = record_of(text, "large-class");
    std::string swapped = edit(text, first + ",\r\n" + second, second + ",\r\n" + first);
    Result<Registry> loaded = registry_from_texts("rust-v1", pack_text("rust-v1"), swapped);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->guidance_catalog[0].smell_id, "large-class");
    EXPECT_EQ(loaded->guidance_catalog[1].smell_id, "long-method");
    // guidance_for_ref returns a reference into the loaded vector, which the address comparison
    // checks. It matches on the full reference, version included: "long-method@2" finds nothing
    // and throws std::logic_error.
    EXPECT_EQ(&guidance_for_ref(loaded->guidance_catalog, "long-method@1"), &loaded->guidance_catalog[1]);
    EXPECT_THROW(guidance_for_ref(loaded->guidance_catalog, "long-method@2"), std::logic_error);
}

}  // namespace
}  // namespace varkle::policy
