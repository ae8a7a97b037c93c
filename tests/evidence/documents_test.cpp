// The evidence file's schema and user document are built into the program (the implementation digest names
// them); the schema lists each pack's collector rules and each kind's measurement keys, and the document's example
// is a readable file.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "evidence/evidence_fixture.hpp"
#include "evidence/parse.hpp"
#include "evidence/validate.hpp"
#include "evidence_evaluators/evaluate.hpp"
#include "json/reader.hpp"
#include "json/value.hpp"
#include "policy/registry.hpp"
#include "sys/embedded.hpp"
#include "varkle_version.hpp"

namespace varkle::evidence {
namespace {

// Looks up one object member and throws when it is absent, so a schema path that no longer exists
// fails the test with the missing key named.
const json::Value& member(const json::Value& value, std::string_view key) {
    const json::Value* found = value.find(key);
    if (found == nullptr) throw std::runtime_error("no member " + std::string(key));
    return *found;
}

// Reads the schema built into the program and parses it; a missing embedded file or a parse error
// becomes an exception carrying the reason.
json::Value schema() {
    auto text = embedded::file("schemas/provider-evidence.schema.json");
    if (!text.has_value()) throw std::runtime_error("no schema");
    auto parsed = json::parse(*text);
    if (!parsed.ok()) throw std::runtime_error(parsed.error());
    return std::move(*parsed);
}

// Collects an array of strings into a set, so comparisons ignore order and repeated entries.
std::set<std::string> texts(const json::Value& list) {
    std::set<std::string> items;
    for (const json::Value& item : *list.array_items()) items.insert(*item.string());
    return items;
}

TEST(ProviderEvidenceDocuments, SchemaListsEachPacksCollectorRules) {
    const json::Value document = schema();
    EXPECT_EQ(*member(document, "$schema").string(), "https://json-schema.org/draft/2020-12/schema");
    EXPECT_EQ(*member(document, "title").string(), "varkle deterministic provider evidence v1");
    const json::Value& defs = member(document, "$defs");
    // The schema pins scanner_version to the program's own VERSION constant, so a version change
    // must reach both.
    EXPECT_EQ(*member(member(member(member(defs, "evidence"), "properties"), "scanner_version"), "const").string(),
              VERSION);

    std::set<std::string> packs;
    // For each built-in pack, the rule ids that collector_rule accepts must equal the schema's
    // rule_ids_<pack> enum exactly; the pack names gathered here are then compared with the
    // rule_pack enum.
    for (const char* pack : {"rust-v1", "python-v1", "typescript-v1"}) {
        packs.insert(pack);
        auto registry = policy::registry(pack);
        ASSERT_TRUE(registry.ok()) << registry.error();
        std::set<std::string> collectors;
        for (const policy::Rule& rule : registry->rules)
            if (collector_rule(rule)) collectors.insert(rule.id);
        EXPECT_EQ(texts(member(member(defs, "rule_ids_" + std::string(pack)), "enum")), collectors) << pack;
    }
    EXPECT_EQ(texts(member(member(member(member(defs, "evidence"), "properties"), "rule_pack"), "enum")), packs);
}

// Each kind's keys are the evaluator's, and a key the schema requires to be at least 1 is one the evaluator refuses
// at 0.
TEST(ProviderEvidenceDocuments, SchemaMeasurementKeysAreTheEvaluators) {
    const json::Value document = schema();
    const json::Value& defs = member(document, "$defs");
    const evidence_test::Scan scan = evidence_test::python_scan();
    std::size_t kinds = 0;
    // Each alternative of rule_evidence refers to one kind's definition; the kind name is the text
    // five characters past "kind_", and it names both the python rule and the measurements_<kind>
    // definition.
    for (const json::Value& kind_ref : *member(member(defs, "rule_evidence"), "anyOf").array_items()) {
        const std::string reference = *member(kind_ref, "$ref").string();
        const std::string kind = reference.substr(reference.find("kind_") + 5);
        const std::string rule_id = "python." + kind;
        const json::Value& measurements = member(defs, "measurements_" + kind);
        evidence_evaluators::Measurements lowest;
        std::set<std::string> positive;
        for (const std::string& key : texts(member(measurements, "required"))) {
            const std::string bound = *member(member(member(measurements, "properties"), key), "$ref").string();
            // A key bound to positive_count gets 1 as its lowest value and any other required key
            // gets 0; the evaluator must accept this all-minimum set.
            const bool at_least_one = bound == "#/$defs/positive_count";
            if (at_least_one) positive.insert(key);
            lowest[key] = at_least_one ? 1 : 0;
        }
        auto accepted = evidence_evaluators::evaluate(rule_id, lowest, scan.input.policy);
        EXPECT_TRUE(accepted.ok()) << kind << ": " << accepted.error();
        // Dropping each positive key to 0 must be refused by a value check, not as a keys
        // mismatch, since the key set itself is unchanged.
        for (const std::string& key : positive) {
            evidence_evaluators::Measurements zero = lowest;
            zero[key] = 0;
            auto refused = evidence_evaluators::evaluate(rule_id, zero, scan.input.policy);
            ASSERT_FALSE(refused.ok()) << kind << " " << key;
            EXPECT_EQ(refused.error().find("keys mismatch"), std::string::npos) << refused.error();
        }
        ++kinds;
    }
    // The schema defines 18 kinds, the same number the python pack has collector rules.
    EXPECT_EQ(kinds, 18u);
}

TEST(ProviderEvidenceDocuments, TheDocumentsExampleIsReadable) {
    auto text = embedded::file("docs/provider-evidence.md");
    ASSERT_TRUE(text.has_value());
    const std::string document(*text);
    // The opening fence is eight characters, so the example starts eight past it and ends at the
    // next fence; a fence at 100 with a closing fence at 300 gives 192 characters from 108.
    const std::string open = "```json\n";
    const std::size_t start = document.find(open);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = document.find("```", start + open.size());
    ASSERT_NE(end, std::string::npos);
    auto bundle = parse(document.substr(start + open.size(), end - start - open.size()));
    ASSERT_TRUE(bundle.ok()) << bundle.error();
    EXPECT_EQ(bundle->schema_version, 1u);
    EXPECT_EQ(bundle->rule_pack, "python-v1");
    EXPECT_TRUE(valid_sha256(bundle->input_sha256));
    // The example holds two complete provider entries, each with an identity that
    // validate_provider_identity accepts.
    ASSERT_EQ(bundle->providers.size(), 2u);
    for (const RuleEvidence& entry : bundle->providers) {
        EXPECT_TRUE(entry.complete);
        EXPECT_TRUE(validate_provider_identity(entry).ok()) << entry.rule_id;
    }
    ASSERT_EQ(bundle->providers[0].observations.size(), 2u);
    EXPECT_EQ(bundle->providers[0].observations[0].measurements,
              (evidence_evaluators::Measurements{{"denominator", 2}, {"numerator", 33}}));
}

}  // namespace
}  // namespace varkle::evidence
