// `varkle check --evidence` on a small Python tree: supplied observations reach the report, bad files stop
// the run before anything is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "evidence/digest.hpp"
#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle::evidence {
namespace {

using testing::json_member;
using testing::run_varkle;

class EvidenceCli : public ::testing::Test {
protected:
    testing::TempDir dir;
    std::string tree;
    std::string input_sha256;

    // A first run without `--evidence` must leave provider_evidence_sha256 as an empty string and
    // supplies the input_sha256 the evidence header has to repeat.
    void SetUp() override {
        dir.write("tree/pyproject.toml", "[project]\nname = \"x\"\n");
        dir.write("tree/pkg/a.py", "def a():\n    return 1\n");
        tree = dir.path() + "/tree";
        testing::init_git_work_tree(tree);
        testing::CliRun plain = check({});
        ASSERT_FALSE(plain.out.empty()) << plain.err;
        EXPECT_EQ(json_member(plain.out, "provider_evidence_sha256"), "\"\"");
        // Kept as raw JSON text with its quotes, so `evidence()` splices it in unquoted.
        input_sha256 = json_member(plain.out, "input_sha256");
    }

    testing::CliRun check(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"check", "--path", tree, "--policy",
                                         testing::source_path("policies/python-v1.json"), "--format", "json"};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_varkle(args);
    }

    // Builds a whole evidence file around `providers`. A schema other than "1" breaks the header
    // match with the captured scan.
    std::string evidence(const std::string& providers, const std::string& schema = "1") {
        return R"({"schema_version": )" + schema +
               R"(, "scanner_version": "0.5.0", "rule_pack": "python-v1", "input_sha256": )" + input_sha256 +
               R"(, "providers": [)" + providers + "]}\n";
    }
};

// One complete coverage entry for python.function_crap: a configuration digest of 64 zeros and one
// observation of `pkg.a.a` with numerator 6 and denominator 1.
const std::string CRAP_ENTRY =
    R"({"rule_id": "python.function_crap", "complete": true,
        "provider": {"name": "coverage", "version": "7", "configuration_sha256": ")" +
    std::string(64, '0') + R"("},
        "observations": [{"symbol": "pkg.a.a", "location": {"path": "pkg/a.py", "line": 1, "column": 1},
                          "related_symbols": [], "related_locations": [],
                          "measurements": {"numerator": 6, "denominator": 1}, "evidence": {"lines": [1, 2]}}]})";

TEST_F(EvidenceCli, SuppliedEvidenceIsMeasuredAndBoundByItsDigest) {
    std::string text = evidence(CRAP_ENTRY);
    std::string path = dir.write("evidence.json", text);
    testing::CliRun run = check({"--evidence", path});
    EXPECT_EQ(run.err, "");
    ASSERT_FALSE(run.out.empty());
    // The digest is taken over the file's bytes exactly as written.
    EXPECT_EQ(json_member(run.out, "provider_evidence_sha256"), "\"" + digest(text) + "\"");
    EXPECT_EQ(json_member(run.out, "evidence_provider_catalog"),
              R"([{"configuration_sha256":")" + std::string(64, '0') + R"(","name":"coverage","version":"7"}])");
    std::string measurements = json_member(run.out, "measurements");
    EXPECT_NE(measurements.find(R"("rule_id":"python.function_crap","symbol":"pkg.a.a")"), std::string::npos)
        << measurements;
    // The observation's evidence reaches the measurement with provider_ref 0, the index of the
    // only catalog entry.
    EXPECT_NE(measurements.find(R"({"provider_evidence":{"lines":[1,2]},"provider_ref":0})"), std::string::npos)
        << measurements;
    EXPECT_EQ(json_member(run.out, "errors"), "[]");

    // Only the bytes differ: the same content, another digest.
    std::string spaced = dir.write("spaced.json", "  " + text);
    // Two leading spaces give a different digest for the same JSON content.
    testing::CliRun again = check({"--evidence", spaced});
    EXPECT_EQ(json_member(again.out, "provider_evidence_sha256"), "\"" + digest("  " + text) + "\"");
}

TEST_F(EvidenceCli, DefectiveFilesEndTheRunWithoutAReport) {
    struct Case {
        std::string text;
        std::string message;
    };
    // A wrong schema version, the same rule supplied twice, and an object with no fields each end
    // the run with its own message.
    const Case cases[] = {
        {evidence("", "2"), "provider evidence header does not match the captured scan input"},
        {evidence(CRAP_ENTRY + ", " + CRAP_ENTRY), "duplicate provider evidence for python.function_crap"},
        {"{}", "invalid provider evidence: missing field `schema_version` at line 1 column 2"},
    };
    for (const Case& c : cases) {
        std::string path = dir.write("bad.json", c.text);
        // `--report` is given so the test can show that no report file appears when the evidence
        // is rejected.
        testing::CliRun run = check({"--evidence", path, "--report", dir.path() + "/report.json"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "varkle: " + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/report.json"));
    }
}

}  // namespace
}  // namespace varkle::evidence
