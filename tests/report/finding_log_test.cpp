/*
 * These tests cover the plain-text finding log written by table::write_finding_log, and the short
 * hook summary and output routing. The log is a header, then an Issue Index with one line per
 * error and finding, then one detail block per entry, each followed by an empty line. Each index
 * line gives the 1-based line where its block starts. The log is written through a caller-supplied
 * sink that returns a Result, so tests collect the text into a string or make the sink fail. The
 * detail line numbers stay exact because line feeds inside texts are written escaped.
 */
#include "report/table/finding_log.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>
#include <string>
#include <vector>

#include "report/hook_summary.hpp"
#include "report/table/table_fixture.hpp"

namespace varkle::report {
namespace {

using fixture::at;
using fixture::sample_report;

// Appends every chunk that write_finding_log passes to the sink and expects the write to succeed.
std::string log_of(const Report& report) {
    std::string text;
    auto written = table::write_finding_log(report, [&](std::string_view bytes) -> Result<void> {
        text += bytes;
        return {};
    });
    EXPECT_TRUE(written.ok());
    return text;
}

// Each line feed ends one entry, so a text ending in a feed gives no empty entry after it. For
// example, "a\n\nb\n" gives a, an empty line, then b.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t feed = text.find('\n', at);
        lines.push_back(text.substr(at, feed - at));
        at = feed + 1;
    }
    return lines;
}

// The index's "detail line N" numbers, in order, name the lines at which the blocks of `ids` begin. Lines
// are split at every line feed, so a text that holds one is counted as the reader's tools count it.
void expect_index_points_at_blocks(const std::string& text, const std::vector<std::string>& ids) {
    const std::vector<std::string> lines = lines_of(text);
    const std::string marker = " | detail line ";
    std::vector<std::size_t> numbers;
    for (const std::string& line : lines) {
        // Only index lines carry the marker; the digits after its last occurrence are read as the
        // detail line number.
        const std::size_t at = line.rfind(marker);
        if (at != std::string::npos) numbers.push_back(std::stoul(line.substr(at + marker.size())));
    }
    ASSERT_EQ(numbers.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The number must name an existing line before it is used, 1-based, as an index into
        // lines.
        ASSERT_GE(numbers[i], 1u);
        ASSERT_LE(numbers[i], lines.size());
        // Ids beginning with E head an "Error" block; every other id heads a "Finding" block.
        const std::string word = ids[i][0] == 'E' ? "Error " : "Finding ";
        EXPECT_EQ(lines[numbers[i] - 1], word + ids[i]);
    }
}

// The sample report's two errors and three findings, in index order.
const std::vector<std::string> SAMPLE_IDS{"E000001", "E000002", "F000001", "F000002", "F000003"};

// The agent requirement line ends the texts of every finding block, so it is defined once here.
const std::string AGENT_LINE =
    "Agent requirement: inspect the complete finding, reference, source, callers, and tests before proposing "
    "remediation or adding a suppression; never suppress merely to pass the hook.\n";

// The rule and guidance texts of rust.function_lines, which are identical in F000001 and F000002.
const std::string LONG_METHOD_TEXTS =
    "Signal: signal of rust.function_lines\n"
    "Why it matters: why of rust.function_lines\n"
    "Remediation: remediation of rust.function_lines\n"
    "Contract: docs/rust-rule-contracts.md#rust.function_lines\n"
    "Reference URL: https://refactoring.guru/smells/long-method\n"
    "Review guidance: review of rust.function_lines\n"
    "When to ignore [long-method@1]\n"
    "Provenance: varkle_authored\n"
    "Guidance source: https://refactoring.guru/smells/long-method\n"
    "Guidance checked: 2026-09-25\n"
    "  1. Generated code.\n"
    "  2. A single match arm table.\n"
    "Suppression form: varkle: ignore[rust.function_lines] -- <non-empty reason>\n";

TEST(FindingLog, ErrorsThenBlockingIgnoredAndReviewFindingsWithExactDetailLines) {
    const std::string expected =
        "Varkle Finding Log\n"
        "Scan summary | verdict: blocking_smells | findings: 3 | blocking: 1 | ignored: 1 | review: 1 | errors: 2\n"
        "Read the Issue Index first, then jump to each exact detail line.\n"
        "\n"
        "Issue Index\n"
        "E000001 | scanner_error | scanner | src/lib.rs:4:2 | detail line 12\n"
        "E000002 | scanner_error | rust.function_arguments | - | detail line 19\n"
        "F000001 | blocking | rust.function_lines | src/lib.rs:4:2 | detail line 26\n"
        "F000002 | ignored | rust.function_lines | src/util.rs:10:1 | detail line 53\n"
        "F000003 | review | rust.data_clumps | src/lib.rs:30:1 | detail line 82\n"
        "\n"
        "Error E000001\n"
        "Status: scanner_error (unsuppressible)\n"
        "Rule: scanner\n"
        "Primary location: src/lib.rs:4:2\n"
        "Error: parse error: expected `;`\n"
        "Action: inspect this complete error and its source context; a scanner error cannot be suppressed.\n"
        "\n"
        "Error E000002\n"
        "Status: scanner_error (unsuppressible)\n"
        "Rule: rust.function_arguments\n"
        "Primary location: -\n"
        "Error: rule rust.function_arguments: budget exceeded\n"
        "Action: inspect this complete error and its source context; a scanner error cannot be suppressed.\n"
        "\n"
        "Finding F000001\n"
        "Status: blocking\n"
        "Rule: rust.function_lines v1\n"
        "Policy mode: required\n"
        "Primary location: src/lib.rs:4:2 | symbol: crate::parse\n"
        "Policy evaluation: body code lines = 61; matches when > 60\n"
        "Why it matched: Observed body code lines = 61; this satisfies the configured match condition > 60.\n"
        "Evidence: {\"code\":\"x\",\"lines\":61}\n" +
        LONG_METHOD_TEXTS + AGENT_LINE +
        "Source excerpt: src/lib.rs:4:2\n"
        "         3 | // parse\n"
        "  >      4 | fn parse() {\n"
        "         5 |     let a = 1;\n"
        "\n"
        "Finding F000002\n"
        "Status: ignored\n"
        "Rule: rust.function_lines v1\n"
        "Policy mode: required\n"
        "Primary location: src/util.rs:10:1 | symbol: crate::util::run\n"
        "Related location 1: tools/gen.rs:2:1 | symbol: gen::main\n"
        "Related location 2: src/lib.rs:20:5 | symbol: crate::helper\n"
        "Policy evaluation: body code lines = 80; matches when > 60\n"
        "Why it matched: Observed body code lines = 80; this satisfies the configured match condition > 60.\n"
        "Evidence: null\n" +
        LONG_METHOD_TEXTS + "Accepted suppression: src/util.rs:9:1 | reason: generated table\n" + AGENT_LINE +
        "Source excerpt: src/util.rs:10:1\n"
        "         9 | // varkle: ignore\n"
        "  >     10 | fn run() {\n"
        "\n"
        "Finding F000003\n"
        "Status: review\n"
        "Rule: rust.data_clumps v1\n"
        "Policy mode: report\n"
        "Primary location: src/lib.rs:30:1 | symbol: crate::Point\n"
        "Policy evaluation: shared field group = \"x,y\"; matches when shared_by_at_least 3\n"
        "Why it matched: Observed shared field group = \"x,y\"; this satisfies the configured match condition "
        "shared_by_at_least 3.\n"
        "Evidence: null\n"
        "Signal: signal of rust.data_clumps\n"
        "Why it matters: why of rust.data_clumps\n"
        "Remediation: remediation of rust.data_clumps\n"
        "Contract: docs/rust-rule-contracts.md#rust.data_clumps\n"
        "Reference URL: https://refactoring.guru/smells/data-clumps\n"
        "Review guidance: review of rust.data_clumps\n"
        "When to ignore [data-clumps@1]\n"
        "Provenance: varkle_authored\n"
        "Guidance source: https://refactoring.guru/smells/data-clumps\n"
        "Guidance checked: 2026-09-25\n"
        "  1. Coordinates that are one value.\n"
        "Suppression form: varkle: ignore[rust.data_clumps] -- <non-empty reason>\n" +
        AGENT_LINE +
        "Source excerpt: unavailable\n"
        "\n";
    const std::string text = log_of(sample_report());
    EXPECT_EQ(text, expected);
    expect_index_points_at_blocks(text, SAMPLE_IDS);
    // 104 counts every line, including the empty line that closes the last block.
    EXPECT_EQ(lines_of(text).size(), 104u);
}

// With no errors or findings the index is empty, so only the header, the index title and the empty
// line after it remain.
TEST(FindingLog, EmptyReportIsTheHeaderAndOneEmptyLine) {
    Report report;
    report.summary.verdict = "clean";
    EXPECT_EQ(log_of(report),
              "Varkle Finding Log\n"
              "Scan summary | verdict: clean | findings: 0 | blocking: 0 | ignored: 0 | review: 0 | errors: 0\n"
              "Read the Issue Index first, then jump to each exact detail line.\n"
              "\n"
              "Issue Index\n"
              "\n");
}

// A line feed inside a text (a message, a file name) is written escaped: every entry stays one line of the log, so
// the index numbers its blocks as for plain texts.
TEST(FindingLog, LineFeedsInsideTextsAreEscapedAndKeepEveryDetailLineExact) {
    Report report = sample_report();
    const std::string plain = log_of(report);
    // Line feeds are placed in an error message, two location paths, a review text, a suppression
    // reason and a guidance item.
    report.errors[0].message = "cannot parse\nsecond line\nthird line";
    report.errors[1].location = at("src/odd\nname.rs", 1, 1);
    report.findings[0].location = at("src/lib\n.rs", 4, 2);
    RuleTexts texts = report.findings[0].diagnostic.texts();
    texts.review = "a\nb";
    report.findings[0].diagnostic.rule = std::make_shared<const RuleTexts>(std::move(texts));
    report.findings[1].suppression->reason = "x\ny\nz";
    // The item is added to catalog entry 0, which both function_lines blocks list, so it appears
    // as item 3 twice.
    report.guidance_catalog[0].items.push_back("multi\nline item");
    const std::string text = log_of(report);
    expect_index_points_at_blocks(text, SAMPLE_IDS);
    // Only the added guidance item, listed in two blocks, adds lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(plain.begin(), plain.end(), '\n') + 2);
    for (const std::string line : {"\nE000001 | scanner_error | scanner | src/lib.rs:4:2 | detail line 12\n",
                                   "\nError: cannot parse\\nsecond line\\nthird line\n",
                                   "\nE000002 | scanner_error | rust.function_arguments | src/odd\\nname.rs:1:1 | ",
                                   "\nPrimary location: src/lib\\n.rs:4:2 | symbol: ", "\nReview guidance: a\\nb\n",
                                   " | reason: x\\ny\\nz\n", "\n  3. multi\\nline item\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

// The sink fails on its third call. write_finding_log returns that error unchanged and makes no
// fourth call.
TEST(FindingLog, StopsAtTheFirstWriteFailure) {
    int calls = 0;
    auto written = table::write_finding_log(sample_report(), [&](std::string_view) -> Result<void> {
        if (++calls == 3) return fail("No space left on device");
        return {};
    });
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "No space left on device");
    EXPECT_EQ(calls, 3);
}

// The summary repeats the scan summary line and names the log path exactly as given, without
// normalizing "..". It adds a JSON report line only when that path is passed.
TEST(HookSummary, ThreeLinesOrFourWithAReportPath) {
    const Report report = sample_report();
    const std::string summary =
        "Scan summary | verdict: blocking_smells | findings: 3 | blocking: 1 | ignored: 1 | review: 1 | errors: 2\n";
    EXPECT_EQ(hook_summary_text(report, "out/../findings.log", std::nullopt),
              summary +
                  "Finding Log: out/../findings.log\n"
                  "Start at the Issue Index, then read every referenced detail.\n");
    EXPECT_EQ(hook_summary_text(report, "findings.log", std::string("/tmp/report.json")),
              summary +
                  "Finding Log: findings.log\n"
                  "Start at the Issue Index, then read every referenced detail.\n"
                  "JSON Evidence Report: /tmp/report.json\n");
}

// With the hook flag off, no choice or "table" selects the table and "json" the JSON report. With
// the flag on, the hook summary replaces the table, but an explicit "json" still selects the JSON
// report.
TEST(HookSummary, StandardOutputRouting) {
    using enum StandardOutput;
    const std::optional<std::string> none;
    EXPECT_EQ(standard_output_choice(false, none), table);
    EXPECT_EQ(standard_output_choice(false, std::string("table")), table);
    EXPECT_EQ(standard_output_choice(false, std::string("json")), json_report);
    EXPECT_EQ(standard_output_choice(true, none), hook_summary);
    EXPECT_EQ(standard_output_choice(true, std::string("table")), hook_summary);
    EXPECT_EQ(standard_output_choice(true, std::string("json")), json_report);
}

}  // namespace
}  // namespace varkle::report
