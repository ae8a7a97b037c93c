// The JSON report document: key order, empty collections, nulls, escapes and a failing destination.

#include <gtest/gtest.h>

#include "json/writer.hpp"
#include "policy/selection_json.hpp"
#include "report/json_report.hpp"
#include "report/report_fixture.hpp"
#include "support/report_json.hpp"

namespace varkle::report_test {
namespace {

using policy::Mode;
using testing::json_element;
using testing::json_keys;
using testing::json_member;

// Two measurements, one of 61 lines in a.rs and one of 2 fields in b.rs, plus an error recorded
// with and without a location; the symbol mixes a line break, control byte 0x1f, a non-ASCII
// letter and a slash to exercise escaping.
report::Report finished_report() {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Required);
    report::Report report = make_report(registry, policy);
    report.maximum(policy, "t.long", "line\nbreak\x1f é/", {"a.rs", 3, 1}, 61, "lines");
    report.maximum(policy, "t.large", "Small", {"b.rs", 1, 1}, 2, "fields");
    // The same message is recorded twice; the document's errors list is expected to hold it once.
    report.error("same");
    report.error_at("same", {"a.rs", 1, 1});
    report.finish();
    return report;
}

TEST(JsonReport, TopLevelKeysInOrder) {
    // The whole document is a single line with no line feeds.
    std::string text = report::json_document(finished_report());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(json_keys(text),
              (std::vector<std::string>{"report_schema_version", "scanner_version", "rule_pack", "language",
                                        "source_mode", "scope", "ownership_scope", "limitations", "history_scope",
                                        "input_sha256", "provider_evidence_sha256", "implementation_sha256",
                                        "scanned_files", "excluded_directories", "policy_selection", "summary",
                                        "implementation_results", "smell_results", "coverage", "guidance_catalog",
                                        "evidence_provider_catalog", "suppressions", "measurements", "findings",
                                        "errors"}));
    EXPECT_EQ(json_member(text, "report_schema_version"), "7");
    EXPECT_EQ(json_member(text, "scanner_version"), "\"0.5.0\"");
    // With no evidence providers the provider digest is an empty string, not null.
    EXPECT_EQ(json_member(text, "provider_evidence_sha256"), "\"\"");
    // History is reported unavailable with its commit cap.
    EXPECT_EQ(json_member(text, "history_scope"), R"({"available":false,"commit_count":0,"maximum_commits":200})");
    EXPECT_EQ(json_member(text, "excluded_directories"), R"([".git","target"])");
    EXPECT_EQ(json_member(text, "scanned_files"), R"(["a.rs","b.rs"])");
    EXPECT_EQ(json_member(text, "suppressions"), "[]");
    EXPECT_EQ(json_member(text, "evidence_provider_catalog"), "[]");
    EXPECT_EQ(json_member(text, "errors"), R"(["same"])");
    // Compares against a second report built the same way, so `finished_report` must produce the
    // same selection each time.
    EXPECT_EQ(json_member(text, "policy_selection"), policy::selection_json(finished_report().policy_selection));
}

TEST(JsonReport, RecordsKeepDeclaredOrder) {
    std::string text = report::json_document(finished_report());
    std::string finding = json_element(json_member(text, "findings"), 0);
    EXPECT_EQ(json_keys(finding),
              (std::vector<std::string>{"finding_id", "measurement_index", "rule_id", "rule_version", "guidance_ref",
                                        "smell_id", "smell", "category", "pattern_type", "certainty", "policy_mode",
                                        "symbol", "location", "related_symbols", "related_locations", "evaluation",
                                        "diagnostic", "status", "blocking", "suppression"}));
    EXPECT_EQ(json_member(finding, "symbol"), "\"line\\nbreak\\u001f é/\"");
    EXPECT_EQ(json_member(finding, "policy_mode"), "\"required\"");
    EXPECT_EQ(json_member(finding, "suppression"), "null");
    EXPECT_EQ(json_member(finding, "location"), R"({"path":"a.rs","line":3,"column":1})");
    // 61 lines against a threshold of 60 under `>` gives matched true.
    EXPECT_EQ(json_member(finding, "evaluation"),
              R"({"metric":"lines","observed":61,"match_condition":">","threshold":60,"matched":true})");
    // Finding and smell result must carry the same research check object, key for key.
    std::string check = R"({"required":true,"non_negotiable":true,"action":"perform_external_research_call_to_reference_url","required_before":"review_remediation_or_suppression","unavailable_action":"report_reference_research_incomplete_and_do_not_review_remediate_or_suppress"})";
    EXPECT_EQ(json_member(json_member(finding, "diagnostic"), "reference_check"), check);

    // The second measurement, 2 fields under `t.large`, is written with only the observed value
    // and matched false, and no metric, condition or threshold.
    EXPECT_EQ(json_element(json_member(text, "measurements"), 1),
              R"({"rule_id":"t.large","symbol":"Small","location":{"path":"b.rs","line":1,"column":1},)"
              R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":2,"matched":false},)"
              R"("evidence":{"scope":"source_authored"}})");

    std::string smell = json_element(json_member(text, "smell_results"), 0);
    EXPECT_EQ(json_keys(smell),
              (std::vector<std::string>{"smell_id", "smell", "category", "reference_url", "reference_check",
                                        "applicability", "state", "interpretation", "coverage_status",
                                        "evaluated_measurements", "matched_findings", "blocking_findings",
                                        "ignored_findings", "review_signals", "within_pattern_limits",
                                        "affected_files", "affected_symbols", "measured_rule_ids",
                                        "matched_rule_ids", "pending_rule_ids", "disabled_rule_ids",
                                        "excluded_rule_ids", "incomplete_rule_ids", "matched_finding_indices"}));
    EXPECT_EQ(json_member(smell, "reference_check"), check);
    EXPECT_EQ(json_member(smell, "state"), "\"error\"");

    std::string implementation = json_element(json_member(text, "implementation_results"), 0);
    EXPECT_EQ(json_member(implementation, "implementation_root"), "null");
    EXPECT_EQ(json_keys(json_member(implementation, "summary")),
              (std::vector<std::string>{"verdict", "total_smell_patterns", "matched_smell_patterns",
                                        "blocking_smell_patterns", "ignored_smell_patterns", "review_smell_patterns",
                                        "error_smell_patterns", "matched_smell_ids"}));
    // Only the top-level summary's key count is fixed here.
    EXPECT_EQ(json_keys(json_member(text, "summary")).size(), 18u);
    EXPECT_EQ(json_keys(json_element(json_member(text, "guidance_catalog"), 0)),
              (std::vector<std::string>{"guidance_ref", "smell_id", "version", "provenance", "source_url",
                                        "checked_on", "items"}));
}

// Coverage rows and their rules list keys in alphabetical order, unlike the declared order of the
// records tested above.
TEST(JsonReport, CoverageRowsAreFreeFormObjects) {
    std::string text = report::json_document(finished_report());
    std::string row = json_element(json_member(text, "coverage"), 0);
    EXPECT_EQ(json_keys(row),
              (std::vector<std::string>{"applicability", "category", "reference_url", "rules", "smell", "smell_id"}));
    std::string rule = json_element(json_member(row, "rules"), 0);
    EXPECT_EQ(json_keys(rule),
              (std::vector<std::string>{"category", "certainty", "contract", "groups", "implementation", "kind",
                                        "measurement_status", "mode", "pattern_type", "reference_check",
                                        "reference_url", "remediation", "required_inputs", "review", "rule_id",
                                        "selected", "signal", "smell", "smell_id", "version", "why_it_matters"}));
    EXPECT_EQ(json_keys(json_member(rule, "reference_check")),
              (std::vector<std::string>{"action", "non_negotiable", "required", "required_before",
                                        "unavailable_action"}));
    EXPECT_EQ(json_member(rule, "contract"), "\"contract-long\"");
    // The third coverage row lists no rules.
    EXPECT_EQ(json_member(json_element(json_member(text, "coverage"), 2), "rules"), "[]");
}

// Long lists are written in runs on every core: still one list, in recording order, across runs and windows of runs.
TEST(JsonReport, LongListsKeepTheirOrder) {
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report);
    report::Report large = make_report(registry, policy);
    // 9000 measurements, so the lists are long enough to be written in several runs.
    const std::uint64_t count = 9000;
    for (std::uint64_t line = 1; line <= count; ++line) {
        // Every third line observes 1000 and is matched, so 3000 findings are expected.
        large.maximum(policy, "t.long", "f" + std::to_string(line), {"a.rs", line, 1}, line % 3 == 0 ? 1000 : 1,
                      "lines");
    }
    large.finish();
    const json::Value document = testing::json_document(report::json_document(large));
    const json::Value::Array& measurements = *testing::json_field(document, "measurements").array_items();
    ASSERT_EQ(measurements.size(), count);
    for (std::uint64_t i = 0; i < count; ++i) {
        // Measurement i must be the one recorded for line i + 1.
        ASSERT_EQ(testing::json_text(measurements[i].find("symbol")), "f" + std::to_string(i + 1));
    }
    const json::Value::Array& findings = *testing::json_field(document, "findings").array_items();
    ASSERT_EQ(findings.size(), count / 3);
    for (const json::Value& finding : findings) {
        // Each finding's measurement index must point at the measurement it came from, named after
        // that line.
        const std::uint64_t index = *finding.find("measurement_index")->unsigned_integer();
        ASSERT_EQ(testing::json_text(finding.find("symbol")), "f" + std::to_string(index + 1));
    }
}

// Takes bytes up to a limit, then fails as a full disk does: the write that reaches past it lands in part.
class FailingSink : public report::ByteSink {
public:
    // Accepts at most `limit` bytes across all writes.
    explicit FailingSink(std::size_t limit) : limit_(limit) {}
    Result<void> write(std::string_view bytes) override {
        // `written` never grows past `limit_`, so this subtraction cannot wrap.
        const std::size_t room = limit_ - written.size();
        // `substr` clamps to the shorter length, so a write that fits is taken whole and one that
        // overflows is taken only up to the limit.
        written.append(bytes.substr(0, room));
        // Fails only after storing the bytes that fit, so a test can check the exact prefix left
        // behind.
        if (bytes.size() > room) return fail("No space left on device (os error 28)");
        return {};
    }
    // Bytes accepted so far; tests compare it with a prefix of the serialized document.
    std::string written;

private:
    std::size_t limit_;
};

// Many implementations, so that their smell results alone pass a chunk of the stream, and long lists of measurements
// and findings, written in runs on every core.
report::Report large_report() {
    // 100 implementations, crate0 to crate99, each owning one file; 400 measurements of 61 lines,
    // all in crate7/a.rs.
    policy::Registry registry = test_registry();
    policy::Policy policy = test_policy(registry, Mode::Report);
    std::vector<input::Implementation> implementations;
    for (int i = 0; i < 100; ++i) {
        const std::string root = "crate" + std::to_string(i);
        implementations.push_back(owned(root, {root + "/a.rs"}));
    }
    report::Report large = make_report(registry, policy, implementations);
    for (std::uint64_t line = 1; line <= 400; ++line)
        large.maximum(policy, "t.long", "function_" + std::to_string(line), {"crate7/a.rs", line, 1}, 61, "lines");
    large.finish();
    return large;
}

TEST(JsonReport, StreamedDocumentAndFailingWrites) {
    // A limit equal to the document's size never fails, so the streamed output must match
    // `json_document` byte for byte.
    report::Report report = finished_report();
    std::string whole = report::json_document(report);
    FailingSink never_fails(whole.size());
    ASSERT_TRUE(report::write_json(report, never_fails).ok());
    EXPECT_EQ(never_fails.written, whole);

    // A write that fails anywhere ends the document there with the sink's error: what was written before the
    // failure stays, nothing comes after it.
    const report::Report large = large_report();
    const std::string large_whole = report::json_document(large);
    const std::size_t implementations = large_whole.find("\"implementation_results\"");
    const std::size_t findings = large_whole.find("\"findings\"");
    // Layout checks ensure that the chosen limits land inside the implementation results and
    // inside the findings.
    ASSERT_GT(large_whole.find("\"coverage\""), implementations + 70000);  // past the implementations' end
    ASSERT_GT(large_whole.size() - findings, std::size_t{200000});         // many runs of findings
    // Limits at the very start, early in the prefix, inside the implementation results, inside the
    // findings and on the last byte.
    std::vector<std::size_t> limits = {0, 1, 40, implementations + 70000, findings + 100000, large_whole.size() - 1};
    // Adds a limit every 16 KiB, so failures fall at many points in the stream.
    for (std::size_t limit = 0; limit < large_whole.size(); limit += 16 * 1024) limits.push_back(limit);
    for (const std::size_t limit : limits) {
        FailingSink fails(limit);
        const Result<void> written = report::write_json(large, fails);
        ASSERT_FALSE(written.ok()) << limit;
        EXPECT_EQ(written.error(), "No space left on device (os error 28)") << limit;
        // The sink must hold exactly the bytes before the limit: no write follows the failing one.
        EXPECT_EQ(fails.written, large_whole.substr(0, limit)) << limit;
    }
}

}  // namespace
}  // namespace varkle::report_test
