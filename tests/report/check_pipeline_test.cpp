// A whole report from captured trees of all three languages: the scanners' opening, finishing and the JSON
// document, with the digests checked against values computed here from the captured bytes.

#include <gtest/gtest.h>

#include "input/digest.hpp"
#include "input/working_tree.hpp"
#include "json/reader.hpp"
#include "main/scanners.hpp"
#include "policy/selection_json.hpp"
#include "report/implementation_digest.hpp"
#include "report/json_report.hpp"
#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle::report_test {
namespace {

using testing::json_member;

// Manifests and sources are kept apart because the input digest tags them differently.
struct Corpus {
    std::string language;
    std::map<std::string, std::string> manifests;
    std::map<std::string, std::string> sources;
};

// One tree per language; the Rust tree has two sources, so the scanned_files check covers more
// than one file.
const Corpus CORPORA[] = {
    {"rust", {{"Cargo.toml", "[package]\nname = \"x\"\n"}}, {{"src/lib.rs", "mod m;\npub fn a() {}\n"}, {"src/m.rs", "fn b() {}\n"}}},
    {"python", {{"pyproject.toml", "[project]\nname = \"x\"\n"}}, {{"pkg/a.py", "def a():\n    pass\n"}}},
    {"typescript", {{"package.json", "{\"name\": \"x\"}\n"}}, {{"src/a.ts", "export function a() {}\n"}}},
};

struct Scanned {
    input::CapturedInput captured;
    report::Report report;
    std::string document;
};

// Writes the tree under dir, captures it with the reference policy, scans, finishes and renders,
// and throws if capture fails. The empty provider digest is what provider_evidence_sha256 is later
// checked against.
Scanned scan_corpus(const Corpus& corpus, const testing::TempDir& dir) {
    for (const auto& [path, text] : corpus.manifests) dir.write("tree/" + path, text);
    for (const auto& [path, text] : corpus.sources) dir.write("tree/" + path, text);
    std::string policy_path = testing::source_path("policies/" + corpus.language + "-v1.json");
    auto captured = input::working_tree(dir.path() + "/tree", policy_path, policy::SelectionOptions{});
    if (!captured.ok()) throw std::runtime_error(captured.error());
    const input::Input& input = captured->input;
    report::Report report = cli::scan(input, captured->registry);
    report.set_provider_evidence_digest("");
    report.finish();
    std::string document = report::json_document(report);
    return Scanned{std::move(*captured), std::move(report), std::move(document)};
}

TEST(CheckPipeline, ReportsOfAllThreeLanguages) {
    std::vector<std::string> implementation_digests;
    for (const Corpus& corpus : CORPORA) {
        testing::TempDir dir;
        Scanned result = scan_corpus(corpus, dir);
        const input::Input& input = result.captured.input;

        // The input digest, recomputed from the bytes this test wrote.
        std::string policy_text = testing::read_text(testing::source_path("policies/" + corpus.language + "-v1.json"));
        // The digest covers, in this order: the policy text, the tagged selection JSON, each
        // manifest and then each source as tag, path and text in std::map path order, and the git
        // history flag. The temporary directory's path is not among them.
        std::vector<std::string> parts = {policy_text, "resolved_policy_selection",
                                          policy::selection_json(input.policy.resolved)};
        for (const auto& [path, text] : corpus.manifests) parts.insert(parts.end(), {"runtime_manifest", path, text});
        for (const auto& [path, text] : corpus.sources) parts.insert(parts.end(), {"source", path, text});
        parts.insert(parts.end(), {"git_history_available", "false"});
        // The views point into parts, which must stay alive until digest has run.
        std::vector<std::string_view> views(parts.begin(), parts.end());
        EXPECT_EQ(json_member(result.document, "input_sha256"), "\"" + input::digest(views) + "\"") << corpus.language;

        EXPECT_EQ(json_member(result.document, "language"), "\"" + corpus.language + "\"");
        EXPECT_EQ(json_member(result.document, "provider_evidence_sha256"), "\"\"");
        // The document contains no newline, so it is a single line.
        EXPECT_EQ(result.document.find('\n'), std::string::npos);
        EXPECT_EQ(result.report.summary.verdict, "required_checks_passed");
        EXPECT_EQ(result.report.exit(), 0);
        EXPECT_EQ(result.report.summary.implementations, 1u);
        // Only sources count as scanned files; manifests do not.
        EXPECT_EQ(result.report.scanned_files.size(), corpus.sources.size());
        implementation_digests.push_back(json_member(result.document, "implementation_sha256"));

        // The same input elsewhere on disk gives the same bytes.
        testing::TempDir again;
        // A second temporary tree elsewhere on disk must give the identical document.
        EXPECT_EQ(scan_corpus(corpus, again).document, result.document);
    }
    // The implementation digest is the same for all three languages and equals the value computed
    // in process.
    EXPECT_EQ(implementation_digests[0], "\"" + report::implementation_digest() + "\"");
    EXPECT_EQ(implementation_digests[1], implementation_digests[0]);
    EXPECT_EQ(implementation_digests[2], implementation_digests[0]);
}

}  // namespace
}  // namespace varkle::report_test
