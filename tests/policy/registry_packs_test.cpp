// The three built-in rule packs: their stored text, line for line, and what registry() makes of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "policy/registry.hpp"

namespace varkle::policy {
namespace {

// One rule line of the expected pack text. The suffix joined to "<language>." gives the id. An
// input of "GRAMMAR" is replaced in expected_pack. Parameters stay in the order they are written,
// unlike the by-name order of a loaded Rule.
struct RuleRow {
    std::string_view suffix;
    std::string_view smell;
    std::string_view kind;
    std::vector<std::string_view> inputs;
    std::vector<std::pair<std::string_view, int>> parameters;  // in text order
};

// The 28 rust-v1 rules in the order the pack lists them; the table is built once, on the first
// call.
const std::vector<RuleRow>& rust_rules() {
    static const std::vector<RuleRow> rows = {
        {"function_lines", "long-method", "metric", {"authored_source"}, {{"maximum", 100}}},
        {"function_arguments", "long-parameter-list", "metric", {"authored_source"}, {{"maximum", 7}}},
        {"type_fields", "large-class", "metric", {"authored_source"}, {{"maximum", 15}}},
        {"enum_variants", "large-class", "metric", {"authored_source"}, {{"maximum", 20}}},
        {"type_functions", "large-class", "metric", {"authored_source", "local_owner_resolution"}, {{"maximum", 20}}},
        {"type_function_lines", "large-class", "metric", {"authored_source", "local_owner_resolution"},
         {{"maximum", 500}}},
        {"trait_functions", "large-class", "metric", {"authored_source"}, {{"maximum", 20}}},
        {"primitive_slots", "primitive-obsession", "indicator", {"authored_source"},
         {{"minimum_raw_slots", 5}, {"minimum_share_percent", 80}}},
        {"data_clumps", "data-clumps", "indicator", {"authored_source"},
         {{"minimum_group_size", 3}, {"minimum_declarations", 3}}},
        {"alternative_interfaces", "alternative-classes-with-different-interfaces", "indicator",
         {"authored_source", "local_owner_resolution"},
         {{"minimum_similarity_basis_points", 8200}, {"minimum_tokens", 20}}},
        {"repeated_dispatch", "switch-statements", "indicator", {"authored_source", "local_enum_pattern_resolution"},
         {{"minimum_sites", 3}, {"minimum_arms", 4}}},
        {"temporary_fields", "temporary-field", "indicator", {"authored_source", "local_owner_resolution"},
         {{"minimum_fields", 3}, {"minimum_methods", 4}, {"maximum_use_percent", 25}}},
        {"comment_share", "comments", "indicator", {"authored_source"},
         {{"minimum_code_lines", 20}, {"minimum_share_percent", 30}}},
        {"duplicate_functions", "duplicate-code", "indicator", {"authored_source"},
         {{"minimum_similarity_basis_points", 8200}, {"minimum_tokens", 20}}},
        {"data_class", "data-class", "indicator", {"authored_source", "local_owner_resolution"},
         {{"minimum_fields", 2}, {"maximum_operations", 0}}},
        {"lazy_class", "lazy-class", "indicator", {"authored_source", "local_owner_resolution"},
         {{"maximum_fields", 1}, {"maximum_functions", 1}, {"maximum_lines", 5}}},
        {"forwarding_share", "middle-man", "indicator", {"authored_source", "local_owner_resolution"},
         {{"minimum_methods", 5}, {"minimum_share_percent", 80}}},
        {"function_crap", "long-method", "metric", {"built_in_collector"}, {{"maximum", 5}}},
        {"unused_code", "dead-code", "metric", {"built_in_collector"}, {{"maximum_findings", 0}}},
        {"unused_type_parameters", "speculative-generality", "indicator", {"built_in_collector"},
         {{"maximum_findings", 0}}},
        {"nominal_slot_contract", "primitive-obsession", "project_contract", {"built_in_collector"},
         {{"maximum_mismatches", 0}}},
        {"port_conformance", "alternative-classes-with-different-interfaces", "project_contract",
         {"built_in_collector"}, {{"maximum_failures", 0}}},
        {"divergent_change", "divergent-change", "history", {"built_in_collector"},
         {{"minimum_changes", 3}, {"minimum_responsibilities", 3}}},
        {"shotgun_surgery", "shotgun-surgery", "history", {"built_in_collector"}, {{"maximum_owners", 3}}},
        {"foreign_accesses", "feature-envy", "indicator", {"built_in_collector"},
         {{"minimum_foreign_accesses", 5}, {"minimum_share_percent_exclusive", 60}}},
        {"dependency_contract", "inappropriate-intimacy", "project_contract", {"built_in_collector"},
         {{"maximum_forbidden_accesses", 0}}},
        {"library_capabilities", "incomplete-library-class", "project_contract", {"built_in_collector"},
         {{"maximum_failures", 0}}},
        {"navigation_chains", "message-chains", "indicator", {"built_in_collector"}, {{"minimum_transitions", 3}}},
    };
    // Rows in this table and in portable_rules must keep the pack's order, since expected_pack
    // writes them as listed.
    return rows;
}

// Portable packs; "GRAMMAR" stands for the language's tree_sitter_ tag.
const std::vector<RuleRow>& portable_rules() {
    // Shared by python-v1 and typescript-v1, which differ only in the language name. Unlike rust,
    // these rules include refused_bequest and parallel_inheritance and use class_* size rules in
    // place of the type and trait ones.
    static const std::vector<RuleRow> rows = {
        {"function_lines", "long-method", "metric", {"authored_source", "GRAMMAR"}, {{"maximum", 100}}},
        {"function_arguments", "long-parameter-list", "metric", {"authored_source", "GRAMMAR"}, {{"maximum", 7}}},
        {"class_fields", "large-class", "metric", {"authored_source", "GRAMMAR"}, {{"maximum", 15}}},
        {"class_methods", "large-class", "metric", {"authored_source", "GRAMMAR"}, {{"maximum", 20}}},
        {"class_method_lines", "large-class", "metric", {"authored_source", "GRAMMAR"}, {{"maximum", 500}}},
        {"primitive_slots", "primitive-obsession", "indicator", {"built_in_collector"},
         {{"minimum_raw_slots", 5}, {"minimum_share_percent", 80}}},
        {"data_clumps", "data-clumps", "indicator", {"authored_source", "GRAMMAR"},
         {{"minimum_group_size", 3}, {"minimum_declarations", 3}}},
        {"alternative_interfaces", "alternative-classes-with-different-interfaces", "indicator",
         {"built_in_collector"}, {{"minimum_similarity_basis_points", 8200}, {"minimum_tokens", 20}}},
        {"repeated_dispatch", "switch-statements", "indicator", {"built_in_collector"},
         {{"minimum_sites", 3}, {"minimum_arms", 4}}},
        {"temporary_fields", "temporary-field", "indicator", {"built_in_collector"},
         {{"minimum_fields", 3}, {"minimum_methods", 4}, {"maximum_use_percent", 25}}},
        {"comment_share", "comments", "indicator", {"authored_source", "GRAMMAR"},
         {{"minimum_code_lines", 20}, {"minimum_share_percent", 30}}},
        {"duplicate_functions", "duplicate-code", "indicator", {"authored_source", "GRAMMAR"},
         {{"minimum_similarity_basis_points", 8200}, {"minimum_tokens", 20}}},
        {"data_class", "data-class", "indicator", {"authored_source", "GRAMMAR"},
         {{"minimum_fields", 2}, {"maximum_operations", 0}}},
        {"lazy_class", "lazy-class", "indicator", {"authored_source", "GRAMMAR"},
         {{"maximum_fields", 1}, {"maximum_functions", 1}, {"maximum_lines", 5}}},
        {"forwarding_share", "middle-man", "indicator", {"built_in_collector"},
         {{"minimum_methods", 5}, {"minimum_share_percent", 80}}},
        {"function_crap", "long-method", "metric", {"built_in_collector"}, {{"maximum", 5}}},
        {"unused_code", "dead-code", "metric", {"built_in_collector"}, {{"maximum_findings", 0}}},
        {"unused_type_parameters", "speculative-generality", "indicator", {"built_in_collector"},
         {{"maximum_findings", 0}}},
        {"nominal_slot_contract", "primitive-obsession", "project_contract", {"built_in_collector"},
         {{"maximum_mismatches", 0}}},
        {"port_conformance", "alternative-classes-with-different-interfaces", "project_contract",
         {"built_in_collector"}, {{"maximum_failures", 0}}},
        {"refused_bequest", "refused-bequest", "indicator", {"built_in_collector"},
         {{"minimum_inherited_members", 3}, {"minimum_unused_percent", 80}}},
        {"divergent_change", "divergent-change", "history", {"built_in_collector"},
         {{"minimum_changes", 3}, {"minimum_responsibilities", 3}}},
        {"parallel_inheritance", "parallel-inheritance-hierarchies", "history", {"built_in_collector"},
         {{"minimum_parallel_pairs", 3}}},
        {"shotgun_surgery", "shotgun-surgery", "history", {"built_in_collector"}, {{"maximum_owners", 3}}},
        {"foreign_accesses", "feature-envy", "indicator", {"built_in_collector"},
         {{"minimum_foreign_accesses", 5}, {"minimum_share_percent_exclusive", 60}}},
        {"dependency_contract", "inappropriate-intimacy", "project_contract", {"built_in_collector"},
         {{"maximum_forbidden_accesses", 0}}},
        {"library_capabilities", "incomplete-library-class", "project_contract", {"built_in_collector"},
         {{"maximum_failures", 0}}},
        {"navigation_chains", "message-chains", "indicator", {"built_in_collector"}, {{"minimum_transitions", 3}}},
    };
    // These 28 rows correspond one to one with the suffixes listed in SMELL_RULES' portable
    // column.
    return rows;
}

// One smell line of the pack: its id, display name and category.
struct SmellRow {
    std::string_view id;
    std::string_view name;
    std::string_view category;
};

// The 23 smells in catalog order. The guidance catalog and each loaded registry's guidance must
// follow this same order.
const std::vector<SmellRow> SMELLS = {
    {"long-method", "Long Method", "bloaters"},
    {"large-class", "Large Class", "bloaters"},
    {"primitive-obsession", "Primitive Obsession", "bloaters"},
    {"long-parameter-list", "Long Parameter List", "bloaters"},
    {"data-clumps", "Data Clumps", "bloaters"},
    {"alternative-classes-with-different-interfaces", "Alternative Classes with Different Interfaces",
     "object-orientation-abusers"},
    {"refused-bequest", "Refused Bequest", "object-orientation-abusers"},
    {"switch-statements", "Switch Statements", "object-orientation-abusers"},
    {"temporary-field", "Temporary Field", "object-orientation-abusers"},
    {"divergent-change", "Divergent Change", "change-preventers"},
    {"parallel-inheritance-hierarchies", "Parallel Inheritance Hierarchies", "change-preventers"},
    {"shotgun-surgery", "Shotgun Surgery", "change-preventers"},
    {"comments", "Comments", "dispensables"},
    {"duplicate-code", "Duplicate Code", "dispensables"},
    {"data-class", "Data Class", "dispensables"},
    {"dead-code", "Dead Code", "dispensables"},
    {"lazy-class", "Lazy Class", "dispensables"},
    {"speculative-generality", "Speculative Generality", "dispensables"},
    {"feature-envy", "Feature Envy", "couplers"},
    {"inappropriate-intimacy", "Inappropriate Intimacy", "couplers"},
    {"incomplete-library-class", "Incomplete Library Class", "couplers"},
    {"message-chains", "Message Chains", "couplers"},
    {"middle-man", "Middle Man", "couplers"},
};

// The smell's rules in list order, by suffix, for rust-v1 and the portable packs.
struct SmellRules {
    // Rule suffixes of this smell in the rust-v1 pack.
    std::vector<std::string_view> rust;
    // Rule suffixes of this smell in the python and typescript packs.
    std::vector<std::string_view> portable;
};

// Entry i belongs to SMELLS[i], and expected_pack indexes this table by SMELLS' index, so both
// tables must keep the same length and order. Every rule suffix appears once per column, giving 28
// in each.
const std::vector<SmellRules> SMELL_RULES = {
    {{"function_lines", "function_crap"}, {"function_lines", "function_crap"}},
    {{"type_fields", "enum_variants", "type_functions", "type_function_lines", "trait_functions"},
     {"class_fields", "class_methods", "class_method_lines"}},
    {{"primitive_slots", "nominal_slot_contract"}, {"primitive_slots", "nominal_slot_contract"}},
    {{"function_arguments"}, {"function_arguments"}},
    {{"data_clumps"}, {"data_clumps"}},
    {{"alternative_interfaces", "port_conformance"}, {"alternative_interfaces", "port_conformance"}},
    {{}, {"refused_bequest"}},
    {{"repeated_dispatch"}, {"repeated_dispatch"}},
    {{"temporary_fields"}, {"temporary_fields"}},
    {{"divergent_change"}, {"divergent_change"}},
    {{}, {"parallel_inheritance"}},
    {{"shotgun_surgery"}, {"shotgun_surgery"}},
    {{"comment_share"}, {"comment_share"}},
    {{"duplicate_functions"}, {"duplicate_functions"}},
    {{"data_class"}, {"data_class"}},
    {{"unused_code"}, {"unused_code"}},
    {{"lazy_class"}, {"lazy_class"}},
    {{"unused_type_parameters"}, {"unused_type_parameters"}},
    {{"foreign_accesses"}, {"foreign_accesses"}},
    {{"dependency_contract"}, {"dependency_contract"}},
    {{"library_capabilities"}, {"library_capabilities"}},
    {{"navigation_chains"}, {"navigation_chains"}},
    {{"forwarding_share"}, {"forwarding_share"}},
};

// Writes a compact JSON array of strings without escaping. text.size() > 1 holds once an item
// follows "[", so commas fall only between items; an empty list gives "[]".
std::string quoted_list(const std::vector<std::string>& items) {
    std::string text = "[";
    for (const std::string& item : items) text += (text.size() > 1 ? ",\"" : "\"") + item + "\"";
    return text + "]";
}

// For example, "rust.temporary_fields" becomes "rust-temporary-fields", the contract
// RulesKeepTheirParametersOrderedByName expects.
std::string contract_of(std::string id) {
    std::replace(id.begin(), id.end(), '.', '-');
    std::replace(id.begin(), id.end(), '_', '-');
    return id;
}

// The pack text as it must be stored, built from the tables above.
std::string expected_pack(const std::string& language) {
    // Any language but "rust" takes the portable tables, so python and typescript texts differ
    // only where the language name is written.
    const bool rust = language == "rust";
    std::vector<std::string> lines = {
        "{",
        "  \"schema_version\": 1,",
        "  \"rule_pack\": \"" + language + "-v1\",",
        "  \"language\": \"" + language + "\",",
        "  \"catalog\": {\"source\":\"https://refactoring.guru/refactoring/smells\",\"checked_on\":\"2026-09-19\","
        "\"item_count\":23,\"guidance_pack\":\"when-to-ignore-v1\"},",
        "  \"smells\": [",
    };
    // One line per smell, in SMELLS order; the last line has no trailing comma, keeping the array
    // valid JSON.
    for (std::size_t i = 0; i < SMELLS.size(); ++i) {
        std::vector<std::string> ids;
        for (std::string_view suffix : rust ? SMELL_RULES[i].rust : SMELL_RULES[i].portable) {
            ids.push_back(language + "." + std::string(suffix));
        }
        // Applicability depends only on whether the smell has rules. With these tables only rust's
        // refused-bequest and parallel-inheritance-hierarchies lines are empty.
        const char* applicability = ids.empty() ? "not_applicable_native_rust" : "applicable";
        lines.push_back("    {\"id\":\"" + std::string(SMELLS[i].id) + "\",\"name\":\"" + std::string(SMELLS[i].name) +
                        "\",\"category\":\"" + std::string(SMELLS[i].category) + "\",\"applicability\":\"" +
                        applicability + "\",\"rules\":" + quoted_list(ids) + "}" + (i + 1 < SMELLS.size() ? "," : ""));
    }
    lines.push_back("  ],");
    lines.push_back("  \"rules\": [");
    // The rule lines follow the header, the smells array and the rules key; with 23 smells and 28
    // rules the text has 61 lines.
    const std::vector<RuleRow>& rows = rust ? rust_rules() : portable_rules();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RuleRow& row = rows[i];
        const std::string id = language + "." + std::string(row.suffix);
        std::vector<std::string> inputs;
        for (std::string_view input : row.inputs) {
            // "GRAMMAR" becomes "tree_sitter_python" or "tree_sitter_typescript"; the rust table
            // never uses it.
            inputs.push_back(input == "GRAMMAR" ? "tree_sitter_" + language : std::string(input));
        }
        std::string parameters = "{";
        // Parameters are joined compactly with no blanks, in the row's written order.
        for (const auto& [name, value] : row.parameters) {
            if (parameters.size() > 1) parameters += ",";
            parameters += "\"" + std::string(name) + "\":" + std::to_string(value);
        }
        parameters += "}";
        lines.push_back("    {\"id\":\"" + id + "\",\"version\":1,\"smell\":\"" + std::string(row.smell) +
                        "\",\"kind\":\"" + std::string(row.kind) + "\",\"implementation\":\"implemented\",\"inputs\":" +
                        quoted_list(inputs) + ",\"parameters\":" + parameters + ",\"contract\":\"" + contract_of(id) +
                        "\"}" + (i + 1 < rows.size() ? "," : ""));
    }
    lines.push_back("  ]");
    lines.push_back("}");
    std::string text;
    // Every line, the last included, ends in CRLF, as the stored packs do.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A missing pack records a non-fatal failure and returns an empty string, so the calling test
// still runs and shows the full difference.
std::string stored(std::string_view pack) {
    Result<std::string_view> text = registry_json(pack);
    if (!text) ADD_FAILURE() << text.error();
    return text ? std::string(*text) : std::string();
}

// Compares the whole stored text with the text built from the tables, then counts the line ends.
TEST(RegistryPacks, StoredTextsAreExactlyTheLaidOutPacks) {
    for (std::string language : {"rust", "python", "typescript"}) {
        SCOPED_TRACE(language);
        const std::string text = stored(language + "-v1");
        EXPECT_EQ(text, expected_pack(language));
        // 61 lines, each ending in CRLF, and no bare line feed anywhere.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 61);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 61);
        EXPECT_TRUE(text.ends_with("}\r\n"));
    }
}

// Rebuilds the python text with every "python" replaced by "typescript". When find returns npos,
// substr(at, npos - at) takes the rest of the text, because the count is clamped to what remains.
TEST(RegistryPacks, TypescriptPackIsThePythonPackWithTheLanguageRenamed) {
    std::string python = stored("python-v1");
    std::string renamed;
    for (std::size_t at = 0;;) {
        std::size_t next = python.find("python", at);
        renamed += python.substr(at, next - at);
        if (next == std::string::npos) break;
        renamed += "typescript";
        // Skips the six letters of "python" so the search resumes after the replaced word.
        at = next + 6;
    }
    EXPECT_EQ(stored("typescript-v1"), renamed);
}

// Each pack must load 23 smells, 28 rules and a guidance catalog equal to rust's, in SMELLS order.
TEST(RegistryPacks, EachPackLoadsWithItsSmellsRulesAndTheSharedGuidance) {
    Result<Registry> rust = registry("rust-v1");
    ASSERT_TRUE(rust) << rust.error();
    for (std::string_view pack : {"rust-v1", "python-v1", "typescript-v1"}) {
        SCOPED_TRACE(pack);
        Result<Registry> loaded = registry(pack);
        ASSERT_TRUE(loaded) << loaded.error();
        EXPECT_EQ(loaded->rule_pack, pack);
        EXPECT_EQ(loaded->smells.size(), 23u);
        EXPECT_EQ(loaded->rules.size(), 28u);
        ASSERT_EQ(loaded->guidance_catalog.size(), 23u);
        EXPECT_EQ(loaded->guidance_catalog, rust->guidance_catalog);
        for (std::size_t i = 0; i < SMELLS.size(); ++i) EXPECT_EQ(loaded->guidance_catalog[i].smell_id, SMELLS[i].id);
    }
}

// Loaded parameters are ordered by name: maximum_use_percent comes first, though the pack text
// lists it last.
TEST(RegistryPacks, RulesKeepTheirParametersOrderedByName) {
    Result<Registry> rust = registry("rust-v1");
    ASSERT_TRUE(rust) << rust.error();
    const Rule& temporary = rule_by_id(*rust, "rust.temporary_fields");
    std::vector<std::pair<std::string, std::uint64_t>> parameters(temporary.parameters.begin(),
                                                                   temporary.parameters.end());
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {"maximum_use_percent", 25}, {"minimum_fields", 3}, {"minimum_methods", 4}};
    EXPECT_EQ(parameters, expected);
    EXPECT_EQ(temporary.contract, "rust-temporary-fields");
    EXPECT_EQ(temporary.inputs, (std::vector<std::string>{"authored_source", "local_owner_resolution"}));
    // rule_by_id looks only within the given registry, so another pack's valid id throws
    // logic_error.
    EXPECT_THROW(rule_by_id(*rust, "python.temporary_fields"), std::logic_error);
}

TEST(RegistryPacks, UnknownPackIdsAreRefused) {
    // Pack ids match exactly. Case variants, another version, a bare language name and the empty
    // id are all refused, with the id echoed in the message.
    for (std::string_view pack : {"Rust-v1", "RUST-V1", "rust-v2", "python", ""}) {
        Result<std::string_view> text = registry_json(pack);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error(), "unsupported rule pack: " + std::string(pack));
        Result<Registry> loaded = registry(pack);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error(), "unsupported rule pack: " + std::string(pack));
    }
}

}  // namespace
}  // namespace varkle::policy
