// The evidence file's schema and user document are built into the program (the implementation digest names
// them); the schema lists the collector rules of the packs and the document's example is a readable file.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "evidence/parse.hpp"
#include "evidence/validate.hpp"
#include "json/reader.hpp"
#include "json/value.hpp"
#include "policy/registry.hpp"
#include "sys/embedded.hpp"

namespace varkle::evidence {
namespace {

const json::Value& member(const json::Value& value, std::string_view key) {
    const json::Value* found = value.find(key);
    if (found == nullptr) throw std::runtime_error("no member " + std::string(key));
    return *found;
}

TEST(ProviderEvidenceDocuments, SchemaDescribesTheEnvelopeAndItsRules) {
    auto text = embedded::file("schemas/provider-evidence.schema.json");
    ASSERT_TRUE(text.has_value());
    auto schema = json::parse(*text);
    ASSERT_TRUE(schema.ok()) << schema.error();
    EXPECT_EQ(*member(*schema, "$schema").string(), "https://json-schema.org/draft/2020-12/schema");
    EXPECT_EQ(*member(*schema, "title").string(), "varkle deterministic provider evidence v1");

    std::set<std::string> listed;
    const json::Value& rule_id =
        member(member(member(member(*schema, "$defs"), "rule_evidence"), "properties"), "rule_id");
    for (const json::Value& id : *member(rule_id, "enum").array_items()) listed.insert(*id.string());
    std::set<std::string> collectors;
    for (const char* pack : {"rust-v1", "python-v1", "typescript-v1"}) {
        auto registry = policy::registry(pack);
        ASSERT_TRUE(registry.ok()) << registry.error();
        for (const policy::Rule& rule : registry->rules)
            if (collector_rule(rule)) collectors.insert(rule.id);
    }
    EXPECT_EQ(listed, collectors);
}

TEST(ProviderEvidenceDocuments, TheDocumentsExampleIsReadable) {
    auto text = embedded::file("docs/provider-evidence.md");
    ASSERT_TRUE(text.has_value());
    const std::string document(*text);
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
