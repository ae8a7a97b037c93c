// `varkle check` with --format json and --report on small trees of all three languages.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle::report_test {
namespace {

using testing::json_keys;
using testing::json_member;
using testing::run_varkle;

// One small project: the language of its reference policy and its files as relative path and text
// pairs.
struct Tree {
    std::string language;
    std::vector<std::pair<std::string, std::string>> files;
};

// Each tree has a project manifest beside its sources; the Rust one also has a module in a second
// file.
const Tree TREES[] = {
    {"rust", {{"Cargo.toml", "[package]\nname = \"x\"\n"}, {"src/lib.rs", "mod m;\npub fn a() {}\n"}, {"src/m.rs", "fn b() {}\n"}}},
    {"python", {{"pyproject.toml", "[project]\nname = \"x\"\n"}, {"pkg/a.py", "def a():\n    return 1\n"}}},
    {"typescript", {{"package.json", "{\"name\": \"x\"}\n"}, {"src/a.ts", "export function a(): number { return 1; }\n"}}},
};

// For each tree, the same compact JSON must appear on standard output and in the report file, with
// the listed top-level keys in this order, and the implementation digest must be the same for all
// three languages.
TEST(CheckReportCli, JsonOnStandardOutputAndInTheReportFile) {
    const std::vector<std::string> top_level = {
        "report_schema_version", "scanner_version", "rule_pack", "language", "source_mode", "scope",
        "ownership_scope", "limitations", "history_scope", "input_sha256", "provider_evidence_sha256",
        "implementation_sha256", "scanned_files", "excluded_directories", "policy_selection", "summary",
        "implementation_results", "smell_results", "coverage", "guidance_catalog", "evidence_provider_catalog",
        "suppressions", "measurements", "findings", "errors"};
    std::vector<std::string> implementation_digests;
    for (const Tree& tree : TREES) {
        testing::TempDir dir;
        for (const auto& [path, text] : tree.files) dir.write("tree/" + path, text);
        testing::init_git_work_tree(dir.path() + "/tree");
        std::string report_path = dir.path() + "/report.json";
        std::string metrics_path = dir.path() + "/metrics.json";
        // The run options give no working directory and one extra environment variable, which
        // names the metrics file.
        testing::CliRun run = run_varkle(
            {"check", "--path", dir.path() + "/tree", "--policy",
             testing::source_path("policies/" + tree.language + "-v1.json"), "--format", "json", "--report",
             report_path},
            {std::nullopt, {{"VARKLE_METRICS_FILE", metrics_path}}});
        EXPECT_EQ(run.err, "") << tree.language;
        ASSERT_FALSE(run.out.empty()) << tree.language;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);  // one compact line
        std::string file = testing::read_text(report_path);
        EXPECT_EQ(file, run.out);
        EXPECT_EQ(json_keys(run.out), top_level);
        EXPECT_EQ(json_member(run.out, "language"), "\"" + tree.language + "\"");
        EXPECT_EQ(json_member(run.out, "errors"), "[]");
        // Exit status 1 only when the report's own verdict is blocked_by_required_patterns, 0
        // otherwise.
        EXPECT_EQ(run.status, json_member(json_member(run.out, "summary"), "verdict") == "\"blocked_by_required_patterns\"" ? 1 : 0);
        std::string metrics = testing::read_text(metrics_path);
        // json_bytes must equal the report file's byte count, the trailing newline included.
        EXPECT_EQ(json_member(metrics, "json_bytes"), std::to_string(file.size())) << metrics;
        implementation_digests.push_back(json_member(run.out, "implementation_sha256"));
    }
    // 66 is a hex SHA-256 of 64 digits plus the two quote marks that the raw member text keeps.
    EXPECT_EQ(implementation_digests[0].size(), 66u);
    EXPECT_EQ(implementation_digests[1], implementation_digests[0]);
    EXPECT_EQ(implementation_digests[2], implementation_digests[0]);
}

// The report's folder does not exist: exit 2, nothing on standard output, the OS error on standard
// error, and neither the log nor the metrics file is created.
TEST(CheckReportCli, ReportPathThatCannotBeCreated) {
    testing::TempDir dir;
    dir.write("tree/pkg/a.py", "def a():\n    return 1\n");
    std::string report_path = dir.path() + "/missing/report.json";
    std::string metrics_path = dir.path() + "/metrics.json";
    testing::CliRun run = run_varkle({"check", "--path", dir.path() + "/tree", "--policy",
                                      testing::source_path("policies/python-v1.json"), "--report", report_path,
                                      "--log", dir.path() + "/log.txt"},
                                     {std::nullopt, {{"VARKLE_METRICS_FILE", metrics_path}}});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "varkle: cannot create report " + report_path + ": No such file or directory (os error 2)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/log.txt"));
    EXPECT_FALSE(std::filesystem::exists(metrics_path));
}

// Findings keep their rule's evidence only for the finding log, which shows it; the JSON report is the same with or
// without the log.
TEST(CheckReportCli, FindingEvidenceIsInTheLogAndTheReportIsTheSameWithout) {
    testing::TempDir dir;
    dir.write("tree/Cargo.toml", "[package]\nname = \"x\"\n");
    // A function with one branch, so its cyclomatic complexity is 2, the value the log's evidence
    // records.
    dir.write("tree/src/lib.rs", "pub fn f(a: u32, b: u32) -> u32 { if a > b { a - b } else { b } }\n");
    const std::vector<std::string> check = {
        "check",    "--path", dir.path() + "/tree", "--policy", testing::source_path("policies/rust-v1.json"),
        "--format", "json"};
    std::vector<std::string> logged = check;
    logged.insert(logged.end(), {"--log", dir.path() + "/log.txt"});
    const testing::CliRun with_log = run_varkle(logged);
    const testing::CliRun without_log = run_varkle(check);
    // Adding --log changes neither the JSON on standard output nor the exit status.
    EXPECT_EQ(with_log.out, without_log.out);
    EXPECT_EQ(with_log.status, without_log.status);
    const std::string log = testing::read_text(dir.path() + "/log.txt");
    // The numerator 6 is the CRAP score of complexity 2 at zero coverage, 2 × 2 × 1 + 2; the
    // search stops before the configuration digest's value.
    EXPECT_NE(log.find("\nEvidence: {\"complete\":true,\"measurements\":{\"denominator\":1,\"numerator\":6},"
                       "\"provider\":{\"configuration_sha256\":\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(",\"provider_evidence\":{\"collector\":\"authored_zero_coverage_crap_upper_bound_v1\","
                       "\"coverage_assumption_percent\":0,\"cyclomatic_complexity\":2,\"interpretation\":"
                       "\"conservative upper bound when no complete coverage artifact is supplied\"}}\n"),
              std::string::npos)
        << log;
}

// Runs varkle with every file it writes limited to a few hundred bytes, where a full disk would stop it too; the
// limit's signal is ignored, so that the write fails instead.
testing::CliRun run_with_small_file_limit(const std::vector<std::string>& args) {
    // ulimit -f 1 caps every written file at one block; with XFSZ ignored, a write past the cap
    // fails with "File too large" instead of ending the process, and exec runs varkle, passed as
    // $0, with its arguments as $@.
    return testing::run_varkle_in_shell("ulimit -f 1 && trap '' XFSZ && exec \"$0\" \"$@\"", args);
}

// A report or log that cannot be written whole replaces nothing: the earlier one stays, and no part is left behind.
TEST(CheckReportCli, WriteThatFailsLeavesTheEarlierReportAndLog) {
    testing::TempDir dir;
    dir.write("tree/Cargo.toml", "[package]\nname = \"x\"\n");
    dir.write("tree/src/lib.rs", "pub fn f(a: u32, b: u32) -> u32 { if a > b { a - b } else { b } }\n");
    // Earlier contents that each failing run below must leave in place.
    const std::string report = dir.write("out/report.json", "earlier report\n");
    const std::string log = dir.write("out/findings.log", "earlier log\n");
    const std::vector<std::string> check = {"check", "--path", dir.path() + "/tree", "--policy",
                                            testing::source_path("policies/rust-v1.json")};

    std::vector<std::string> both = check;
    both.insert(both.end(), {"--report", report, "--log", log});
    // With both outputs the report is the one named in the error, and the log is left as it was
    // too.
    const testing::CliRun failed_report = run_with_small_file_limit(both);
    EXPECT_EQ(failed_report.status, 2);
    EXPECT_EQ(failed_report.out, "");
    EXPECT_EQ(failed_report.err, "varkle: cannot write report " + report + ": File too large (os error 27)\n");

    std::vector<std::string> logged = check;
    logged.insert(logged.end(), {"--log", log});
    const testing::CliRun failed_log = run_with_small_file_limit(logged);
    EXPECT_EQ(failed_log.status, 2);
    EXPECT_EQ(failed_log.out, "");
    EXPECT_EQ(failed_log.err, "varkle: cannot write finding log " + log + ": File too large (os error 27)\n");

    // The two are a pair: a report written whole still does not take its name when the log fails.
    std::vector<std::string> full_log = check;
    // /dev/full accepts the open but fails every write with "No space left on device", so here the
    // log fails after the report has been written whole.
    full_log.insert(full_log.end(), {"--report", report, "--log", "/dev/full"});
    const testing::CliRun failed_pair = run_varkle(full_log);
    EXPECT_EQ(failed_pair.status, 2);
    EXPECT_EQ(failed_pair.out, "");
    EXPECT_EQ(failed_pair.err, "varkle: cannot write finding log /dev/full: No space left on device (os error 28)\n");

    EXPECT_EQ(testing::read_text(report), "earlier report\n");
    EXPECT_EQ(testing::read_text(log), "earlier log\n");
    // No temporary or partial file is left in the folder after the three failures.
    EXPECT_EQ(testing::folder_names(dir.path() + "/out"), (std::set<std::string>{"findings.log", "report.json"}));

    // Without the limit both are replaced.
    const testing::CliRun written = run_varkle(both);
    EXPECT_EQ(written.err, "");
    // 26 characters are the opening brace, the quoted key, its colon and the 7; 19 are the log's
    // title and its line feed.
    EXPECT_EQ(testing::read_text(report).substr(0, 26), "{\"report_schema_version\":7");
    EXPECT_EQ(testing::read_text(log).substr(0, 19), "Varkle Finding Log\n");
    EXPECT_EQ(testing::folder_names(dir.path() + "/out"), (std::set<std::string>{"findings.log", "report.json"}));
}

// Two outputs on one file: the later would replace the earlier (the log the report that the hook summary names, the
// metrics snapshot either). Refused before the scan, however the file is spelled; a stream, a pipe or a device takes
// them one after the other.
TEST(CheckReportCli, OutputsOnOneFileAreRefused) {
    testing::TempDir dir;
    dir.write("tree/pkg/a.py", "def a():\n    return 1\n");
    testing::init_git_work_tree(dir.path() + "/tree");
    const std::string earlier = dir.write("earlier.json", "earlier\n");
    // link.json is a symbolic and hard.json a hard link to earlier.json; dangle.json points at
    // other/created.json, which does not exist yet, so only where a write would land shows the
    // clash.
    ASSERT_EQ(::symlink(earlier.c_str(), (dir.path() + "/link.json").c_str()), 0);
    ASSERT_EQ(::link(earlier.c_str(), (dir.path() + "/hard.json").c_str()), 0);
    ASSERT_EQ(::mkdir((dir.path() + "/other").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("other/created.json", (dir.path() + "/dangle.json").c_str()), 0);
    struct Case {
        std::optional<std::string> report;
        std::optional<std::string> log;
        std::optional<std::string> metrics;
        std::string refusal;  // "" when the check runs
    };
    const std::string report_and_log = "varkle: --report and --log must name different files\n";
    const std::string report_and_metrics = "varkle: --report and VARKLE_METRICS_FILE must name different files\n";
    const std::string log_and_metrics = "varkle: --log and VARKLE_METRICS_FILE must name different files\n";
    // The message names the first clashing pair in report, log, metrics order: the report.json
    // case is refused for the log and metrics both naming out.log.
    const std::vector<Case> cases = {
        {dir.path() + "/out.json", dir.path() + "/out.json", {}, report_and_log},
        {"./out.json", "out.json", {}, report_and_log},
        {dir.path() + "/out.json", "out.json", {}, report_and_log},
        {earlier, "link.json", {}, report_and_log},
        {"hard.json", earlier, {}, report_and_log},
        {"dangle.json", "other/created.json", {}, report_and_log},  // the log would be written over the report
        {"out.json", {}, "./out.json", report_and_metrics},
        {"link.json", {}, "hard.json", report_and_metrics},
        {{}, "other/created.json", "dangle.json", log_and_metrics},
        {"report.json", "out.log", "out.log", log_and_metrics},
        {"/dev/null", "/dev/null", "/dev/null", ""},
        // Standard output and error are one pipe here, as with `2>&1`: it gets every output, in order.
        {"/dev/stdout", "/dev/fd/1", "/dev/stderr", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"check", "--path", "tree", "--policy",
                                         testing::source_path("policies/python-v1.json")};
        if (c.report) args.insert(args.end(), {"--report", *c.report});
        if (c.log) args.insert(args.end(), {"--log", *c.log});
        // 2>&1 sends standard error to the same pipe, so whatever varkle writes to either stream
        // is compared through run.out.
        std::string script = "exec \"$0\" \"$@\" 2>&1";
        // The metrics file is given as an environment assignment in front of the command.
        if (c.metrics) script = "VARKLE_METRICS_FILE='" + *c.metrics + "' " + script;
        // The shell first moves into the temporary folder, so every relative spelling resolves
        // there.
        const testing::CliRun run = testing::run_varkle_in_shell("cd '" + dir.path() + "' && " + script, args);
        // A label of the three names, "-" for one not given, printed with each failing
        // expectation.
        const std::string spelled = c.report.value_or("-") + " " + c.log.value_or("-") + " " + c.metrics.value_or("-");
        if (c.refusal.empty()) {
            EXPECT_EQ(run.status, 0) << spelled << "\n" << run.out;
            const std::size_t summary = run.out.find("Scan summary | ");
            ASSERT_NE(summary, std::string::npos) << spelled;
            // With the report on /dev/null only the summary is there to check.
            if (c.report == "/dev/null") continue;
            // On the shared pipe the report comes first, at offset 0, then the log, then the
            // summary, and the metrics snapshot, a pretty-printed document of schema 2, after the
            // summary.
            EXPECT_EQ(run.out.find("{\"report_schema_version\":7"), 0u) << spelled;
            const std::size_t log = run.out.find("\nVarkle Finding Log\n");
            EXPECT_LT(log, summary) << spelled;
            EXPECT_NE(run.out.find("{\n  \"schema_version\": 2,", summary), std::string::npos) << spelled;
            continue;
        }
        EXPECT_EQ(run.status, 2) << spelled;
        EXPECT_EQ(run.out, c.refusal) << spelled;
    }
    // out.json, report.json and other/created.json are named only in refused cases, so none may
    // exist, and earlier.json must be unchanged.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/out.json"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/report.json"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/other/created.json"));
    EXPECT_EQ(testing::read_text(earlier), "earlier\n");

    // Distinct names in the same folder are accepted, and both files are written.
    const testing::CliRun distinct =
        run_varkle({"check", "--path", "tree", "--policy", testing::source_path("policies/python-v1.json"), "--report",
                    "out.json", "--log", "out.log"},
                   {dir.path(), {}});
    EXPECT_EQ(distinct.status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/out.json"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/out.log"));
}

}  // namespace
}  // namespace varkle::report_test
