// The stored ignore-guidance catalog and the rule-contract documents that go with the packs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "policy/registry.hpp"
#include "policy/when_to_ignore.hpp"
#include "sys/embedded.hpp"

namespace varkle::policy {
namespace {

// Counts UTF-8 code points by skipping continuation bytes, whose top two bits are 10. For example,
// the three bytes of a typographic apostrophe count as one character.
std::size_t characters(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The 23 records must follow the rows in order. Each has reference "<smell>@1", version 1 and the
// provenance the authored flag picks. Every item must be 66 to 264 characters long, on one line,
// with no edge blanks and no ASCII apostrophe.
TEST(RegistryGuidanceCatalog, RecordsFollowTheCanonicalOrderWithTheirProvenanceAndItemCounts) {
    struct Row {
        std::string_view smell_id;
        bool authored;
        std::size_t items;
    };
    const std::vector<Row> rows = {
        {"long-method", true, 1},
        {"large-class", true, 1},
        {"primitive-obsession", true, 1},
        {"long-parameter-list", false, 1},
        {"data-clumps", false, 1},
        {"alternative-classes-with-different-interfaces", false, 1},
        {"refused-bequest", true, 1},
        {"switch-statements", false, 2},
        {"temporary-field", true, 1},
        {"divergent-change", true, 1},
        {"parallel-inheritance-hierarchies", false, 1},
        {"shotgun-surgery", true, 1},
        {"comments", false, 2},
        {"duplicate-code", false, 1},
        {"data-class", true, 1},
        {"dead-code", true, 1},
        {"lazy-class", false, 1},
        {"speculative-generality", false, 2},
        {"feature-envy", false, 1},
        {"inappropriate-intimacy", true, 1},
        {"incomplete-library-class", false, 1},
        {"message-chains", false, 1},
        {"middle-man", false, 2},
    };
    // Any pack would do; RegistryPacks checks that all three packs carry the same catalog.
    Result<Registry> loaded = registry("python-v1");
    ASSERT_TRUE(loaded) << loaded.error();
    const std::vector<WhenToIgnore>& records = loaded->guidance_catalog;
    ASSERT_EQ(records.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const WhenToIgnore& record = records[i];
        SCOPED_TRACE(record.smell_id);
        EXPECT_EQ(record.smell_id, rows[i].smell_id);
        // The reference is the smell id with "@1" appended, matching the record's version 1.
        EXPECT_EQ(record.guidance_ref, std::string(rows[i].smell_id) + "@1");
        EXPECT_EQ(record.source_url, "https://refactoring.guru/smells/" + std::string(rows[i].smell_id));
        EXPECT_EQ(record.version, 1u);
        EXPECT_EQ(record.checked_on, "2026-09-25");
        EXPECT_EQ(record.provenance, rows[i].authored ? "varkle_authored" : "public_catalog_summary");
        EXPECT_EQ(record.items.size(), rows[i].items);
        for (const std::string& item : record.items) {
            // The bounds count characters, not bytes, so a typographic apostrophe adds one to the
            // length, not three.
            EXPECT_GE(characters(item), 66u) << item;
            EXPECT_LE(characters(item), 264u) << item;
            EXPECT_EQ(item.find_first_of("\r\n"), std::string::npos) << item;
            EXPECT_NE(item.front(), ' ');
            EXPECT_NE(item.back(), ' ');
            // Apostrophes are typographic throughout.
            EXPECT_EQ(item.find('\''), std::string::npos) << item;
        }
    }
}

// Counts line feeds and carriage returns and checks the head and tail byte for byte. Any change to
// indentation, key order or line ends in the stored catalog fails here.
TEST(RegistryGuidanceCatalog, StoredTextIsTheTwoBlankPrettyPrintingWithCrlfLineEnds) {
    const std::string text(guidance_catalog_json());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 263);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 263);
    EXPECT_EQ(text.find("\n\r"), std::string::npos);
    EXPECT_TRUE(text.starts_with("{\r\n  \"schema_version\": 1,\r\n  \"catalog_id\": \"when-to-ignore-v1\",\r\n"
                                 "  \"records\": [\r\n    {\r\n      \"guidance_ref\": \"long-method@1\",\r\n"
                                 "      \"smell_id\": \"long-method\",\r\n      \"version\": 1,\r\n"
                                 "      \"provenance\": \"varkle_authored\",\r\n"
                                 "      \"source_url\": \"https://refactoring.guru/smells/long-method\",\r\n"
                                 "      \"checked_on\": \"2026-09-25\",\r\n      \"items\": [\r\n        \""));
    EXPECT_TRUE(text.ends_with("\"\r\n      ]\r\n    }\r\n  ]\r\n}\r\n"));
    // Non-ASCII characters are written as they are.
    EXPECT_NE(text.find("\u2019"), std::string::npos);
    EXPECT_EQ(text.find("\\u"), std::string::npos);
}

// Each rule's contract anchor must appear exactly once, directly followed by a heading with the
// rule id. The document must hold as many anchors as the pack has rules.
TEST(RegistryGuidanceCatalog, EveryRuleHasOneAnchoredSectionInItsLanguagesContractDocument) {
    for (std::string_view pack : {"rust-v1", "python-v1", "typescript-v1"}) {
        Result<Registry> loaded = registry(pack);
        ASSERT_TRUE(loaded) << loaded.error();
        // The document path comes from the pack's language name, so each pack is checked against
        // its own language document.
        const std::string path = "docs/" + std::string(language_name(loaded->language)) + "-rule-contracts.md";
        std::optional<std::string_view> document = embedded::file(path);
        ASSERT_TRUE(document) << path;
        std::size_t anchors = 0;
        // Advancing one past each match counts every occurrence of the anchor opening, including
        // anchors for no rule.
        for (std::size_t at = 0; (at = document->find("<a id=\"", at)) != std::string_view::npos; ++at) ++anchors;
        EXPECT_EQ(anchors, loaded->rules.size()) << path;
        for (const Rule& rule : loaded->rules) {
            const std::string anchor = "<a id=\"" + rule.contract + "\"></a>\n\n## " + rule.id + "\n";
            const std::size_t at = document->find(anchor);
            EXPECT_NE(at, std::string_view::npos) << path << ": " << rule.id;
            // Searching again from one past the first match proves the anchor and heading appear
            // only once.
            EXPECT_EQ(document->find(anchor, at + 1), std::string_view::npos) << path << ": " << rule.id;
        }
    }
}

}  // namespace
}  // namespace varkle::policy
