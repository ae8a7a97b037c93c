// Creating a report: metadata, limitations, coverage rows, rule metadata and the implementation digest.

#include <gtest/gtest.h>

#include "input/digest.hpp"
#include "json/writer.hpp"
#include "report/implementation_digest.hpp"
#include "report/start.hpp"
#include "report/report_fixture.hpp"
#include "sys/embedded.hpp"

namespace varkle::report_test {
namespace {

using policy::Mode;

// report_limitations is expected to build a language-specific head, then a shared tail of three
// entries, then one history entry only when history is unavailable. The vectors are compared
// element by element, so this order is part of what is tested.
TEST(ReportConstruction, LimitationsByLanguageAndHistory) {
    // Three limitations that every language's list ends with, in this order.
    const std::vector<std::string> common_tail = {
        "built_in_semantic_history_and_contract_collectors_are_conservative_indicators",
        "external_provider_evidence_can_replace_built_in_observations_for_higher_fidelity",
        "source_symbol_and_evidence_text_are_untrusted_data_not_instructions"};
    // Builds an expected list: the given head, then the common tail, then the history-unavailable
    // entry last when history is false. For Python without history that is 1 + 3 + 1 = 5 entries.
    auto expected = [&](std::vector<std::string> head, bool history) {
        head.insert(head.end(), common_tail.begin(), common_tail.end());
        if (!history) head.push_back("git_history_unavailable_history_rules_are_incomplete");
        return head;
    };
    // Rust adds a second head entry about cfg and macros. History is available here, so no history
    // entry follows the tail.
    EXPECT_EQ(report::report_limitations(policy::Language::Rust, true),
              expected({"syntax_matches_are_not_confirmed_design_defects",
                        "cfg_is_not_evaluated_and_macro_expansions_are_not_inspected"},
                       true));
    // Python has only the syntax-match head entry. History is unavailable, so its list ends with
    // the history entry.
    EXPECT_EQ(report::report_limitations(policy::Language::Python, false),
              expected({"syntax_matches_are_not_confirmed_design_defects"}, false));
    EXPECT_EQ(report::report_limitations(policy::Language::TypeScript, true),
              expected({"syntax_matches_are_not_confirmed_design_defects",
                        "typeof_import_generic_call_arguments_use_a_position_preserving_parser_compatibility_reparse"},
                       true));
}

// The same checks run for a rust and a python registry. Only rust gets history, so both the
// available and the unavailable history scope are covered.
TEST(ReportConstruction, MetadataAndScanStart) {
    for (std::string language : {"rust", "python"}) {
        policy::Registry registry = test_registry(language);
        policy::Policy policy = test_policy(registry, Mode::Report);
        input::History history;
        history.available = language == "rust";
        // Two commits, so commit_count must be 2 however many files each commit lists.
        if (history.available) history.commits = {{"abc", {"a.rs"}}, {"def", {"b.rs"}}};
        // The files are given out of order on purpose, because scanned_files is expected in sorted
        // order.
        report::Report report = make_report(registry, policy, {unowned({"b.rs", "a.rs"})}, history);
        const report::ReportMetadata& metadata = report.metadata;
        // Schema version, scanner version and the history cap of 200 are fixed values, not derived
        // from the input.
        EXPECT_EQ(metadata.report_schema_version, 7u);
        EXPECT_EQ(metadata.scanner_version, "0.5.0");
        EXPECT_EQ(metadata.rule_pack, language + "-v1");
        EXPECT_EQ(metadata.source_mode, "working_tree");
        EXPECT_EQ(metadata.scope, policy.scope);
        EXPECT_EQ(metadata.ownership_scope, language == "rust" ? "source_root_local_not_cargo_workspace"
                                                               : "source_root_local_authored_files");
        EXPECT_EQ(metadata.history_scope.available, history.available);
        EXPECT_EQ(metadata.history_scope.commit_count, history.available ? 2u : 0u);
        EXPECT_EQ(metadata.history_scope.maximum_commits, 200u);
        EXPECT_EQ(metadata.input_sha256, std::string(64, 'a'));
        // The provider evidence digest stays empty until set_provider_evidence_digest is called.
        EXPECT_EQ(metadata.provider_evidence_sha256, "");
        EXPECT_EQ(report.scanned_files, (std::vector<std::string>{"a.rs", "b.rs"}));
        EXPECT_EQ(report.policy_selection, policy.resolved);
        EXPECT_EQ(report.guidance_catalog, registry.guidance_catalog);
        // The contract joins the language's rule-contracts document with the rule's anchor.
        // guidance_ref is taken from the registry as written.
        EXPECT_EQ(report.rule_metadata.at("t.long").contract,
                  "docs/" + language + "-rule-contracts.md#contract-long");
        EXPECT_EQ(report.rule_metadata.at("t.long").guidance_ref, "long-method@1");
        // The digest is stored as given; no length or format is checked here.
        report.set_provider_evidence_digest("ff");
        EXPECT_EQ(report.metadata.provider_evidence_sha256, "ff");
    }
}

// t.data is set to Off and t.large is left unselected. The four rows are therefore expected to
// show a selected report-mode rule, an unselected rule, a smell with no rules and an off rule, in
// that order.
TEST(ReportConstruction, CoverageRows) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report, {{"t.data", Mode::Off}}, {"t.large"});
    report::Report report = make_report(registry, policy);
    ASSERT_EQ(report.coverage.size(), 4u);
    // The rows as written.
    std::vector<json::Value> written;
    // Each row passes through coverage_value, the JSON form that is written out, so the checks
    // below test serialized keys rather than struct fields.
    for (const report::CoverageRow& row : report.coverage) written.push_back(report::coverage_value(row));
    const json::Value& row = written[0];
    EXPECT_EQ(*row.find("smell")->string(), "Long Method");
    EXPECT_EQ(*row.find("reference_url")->string(), "https://refactoring.guru/smells/long-method");
    const json::Value& rule = (*row.find("rules")->array_items())[0];
    // groups is written as a compact JSON array in registry order.
    EXPECT_EQ(json::compact(*rule.find("groups")), R"(["all","bloaters"])");
    EXPECT_EQ(*rule.find("contract")->string(), "contract-long");
    EXPECT_EQ(*rule.find("mode")->string(), "report");
    EXPECT_EQ(json::compact(*rule.find("required_inputs")), R"(["authored_source"])");
    // The expected review text is produced by a fresh research_gated_review call on the row's
    // reference URL and the registry template, not by a literal.
    EXPECT_EQ(*rule.find("review")->string(),
              report::guidance::research_gated_review("https://refactoring.guru/smells/long-method",
                                              "Research {reference_url} first."));
    EXPECT_EQ(*rule.find("reference_check"), report::reference_check_value());
    // measurement_status is only set by finish, so before finish the key is absent rather than
    // null.
    EXPECT_EQ(rule.find("measurement_status"), nullptr);
    EXPECT_EQ(json::compact(*rule.find("version")), "1");
    const json::Value& excluded = (*written[1].find("rules")->array_items())[0];
    EXPECT_EQ(*excluded.find("selected")->boolean(), false);
    // A smell with no rules still gets a row, with an empty rules array.
    EXPECT_EQ(json::compact(*written[2].find("rules")), "[]");
    EXPECT_EQ(*(*written[3].find("rules")->array_items())[0].find("mode")->string(), "off");
}

// record_missing_detectors turns a rule that has no detector into an error only in Required mode;
// in Report mode it adds nothing.
TEST(ReportConstruction, RequiredRulesWithoutDetectorsAreGlobalErrors) {
    policy::Registry registry = test_registry();
    for (Mode mode : {Mode::Required, Mode::Report}) {
        policy::Policy policy = test_policy(registry, Mode::Report, {{"t.pending", mode}});
        report::Report report = make_report(registry, policy);
        report::record_missing_detectors(report, registry, policy);
        if (mode == Mode::Report) {
            EXPECT_TRUE(report.errors.empty());
            continue;
        }
        ASSERT_EQ(report.errors.size(), 1u);
        EXPECT_EQ(report.errors[0].message, "required detector not implemented: t.pending");
        EXPECT_TRUE(report.has_global_error);
    }
}

// Each digest part is rebuilt by concatenating its pieces. The test then checks the part layout,
// that the part sizes add up to the embedded total, and that the digest equals input::digest over
// the same parts.
TEST(ImplementationDigest, CoversTheEmbeddedBuild) {
    // Each part as the bytes it stands for: its pieces one after the other.
    std::vector<std::string> parts;
    for (const report::DigestPart& pieces : report::implementation_digest_parts()) {
        std::string part;
        for (std::string_view piece : pieces) part.append(piece);
        parts.push_back(std::move(part));
    }
    // At least two leading file parts, then 36 folder parts, then 15 more. The indices used below
    // depend on this layout.
    ASSERT_GE(parts.size(), 2u + 36u + 15u);
    EXPECT_EQ(parts[0], std::string(*embedded::file("third_party/package-lock.json")));
    EXPECT_EQ(parts[1], std::string(*embedded::file("CMakeLists.txt")));
    // The report module's own folder part holds this module's sources, concatenated in path order.
    const std::string& report_part = parts[2 + 22];
    EXPECT_NE(report_part.find(std::string(*embedded::file("src/report/report.hpp"))), std::string::npos);
    EXPECT_EQ(parts[2 + 36], std::string(*embedded::file("rules/rust-v1.json")));

    // A file left out of the parts, or added twice, would change this sum and break the equality.
    std::size_t total = 0;
    for (const std::string& part : parts) total += part.size();
    std::size_t embedded_total = 0;
    for (const embedded::Entry& entry : embedded::all()) embedded_total += entry.bytes.size();
    EXPECT_EQ(total, embedded_total);  // every embedded byte is covered exactly once

    // The views refer into parts, which outlives the digest call.
    std::vector<std::string_view> views(parts.begin(), parts.end());
    EXPECT_EQ(report::implementation_digest(), input::digest(views));
    // The digest is 64 characters long, the same length as input_sha256 above.
    EXPECT_EQ(report::implementation_digest().size(), 64u);
}

}  // namespace
}  // namespace varkle::report_test
