// What a person reads after `varkle check`: the table, the finding log and the hook summary, byte for byte.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/cli.hpp"

namespace varkle {
namespace {

using testing::read_text;
using testing::run_varkle;
using testing::TempDir;

// Replaces only the first occurrence. The assert streams the searched text into the failure, so a
// change in the shipped policy's wording fails loudly instead of leaving the rule unchanged; it
// returns from this helper only, and the caller goes on with the unchanged text.
void replace_once(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The shipped Rust policy with every rule off except the two function limits, set so low that any
// function matches: a required line limit and a review-only argument limit.
std::string function_limits_policy() {
    std::string policy = read_text(testing::source_path("policies/rust-v1.json"));
    // Each replacement restarts the search at the same offset, which terminates because the
    // inserted off text holds neither searched mode string.
    for (const std::string mode : {"\"mode\": \"report\"", "\"mode\": \"required\""}) {
        for (std::size_t at = policy.find(mode); at != std::string::npos; at = policy.find(mode, at))
            policy.replace(at, mode.size(), "\"mode\": \"off\"");
    }
    // This must run after the loop: the searched text spells mode off, which is only true once
    // every rule has been switched off. Maximum 1 makes any function body of two or more code
    // lines match, and required mode makes that match blocking.
    replace_once(policy, "\"rust.function_lines\": {\"version\": 1, \"mode\": \"off\", \"parameters\": {\"maximum\": 100}}",
                 "\"rust.function_lines\": {\"version\": 1, \"mode\": \"required\", \"parameters\": {\"maximum\": 1}}");
    // Report mode keeps argument matches as review signals, so they never block the run.
    replace_once(policy,
                 "\"rust.function_arguments\": {\"version\": 1, \"mode\": \"off\", \"parameters\": {\"maximum\": 7}}",
                 "\"rust.function_arguments\": {\"version\": 1, \"mode\": \"report\", \"parameters\": {\"maximum\": 0}}");
    return policy;
}

// The expected smell table for the two-rule policy: a header and 23 rows in fixed order, which is
// where the 0/23 in the scan summary comes from. Only the Long Method and Long Parameter List rows
// vary, and each caller passes the whole row with its trailing newline.
std::string smell_rows(const std::string& long_method, const std::string& long_parameter_list) {
    // A row for a rule the policy switched off: zero counts everywhere.
    auto disabled = [](const std::string& name, const std::string& id) {
        return name + " | " + id + " | disabled | 0 | 0 | 0 | 0 | disabled\n";
    };
    // Refused Bequest and Parallel Inheritance Hierarchies show not_applicable for this Rust
    // corpus, not disabled.
    auto not_applicable = [](const std::string& name, const std::string& id) {
        return name + " | " + id + " | not_applicable | 0 | 0 | 0 | 0 | not_applicable\n";
    };
    return "Smell pattern | Pattern ID | Result | Matches | Blocking | Ignored | Review | Coverage\n" + long_method +
           disabled("Large Class", "large-class") + disabled("Primitive Obsession", "primitive-obsession") +
           long_parameter_list + disabled("Data Clumps", "data-clumps") +
           disabled("Alternative Classes with Different Interfaces", "alternative-classes-with-different-interfaces") +
           not_applicable("Refused Bequest", "refused-bequest") +
           disabled("Switch Statements", "switch-statements") + disabled("Temporary Field", "temporary-field") +
           disabled("Divergent Change", "divergent-change") +
           not_applicable("Parallel Inheritance Hierarchies", "parallel-inheritance-hierarchies") +
           disabled("Shotgun Surgery", "shotgun-surgery") + disabled("Comments", "comments") +
           disabled("Duplicate Code", "duplicate-code") + disabled("Data Class", "data-class") +
           disabled("Dead Code", "dead-code") + disabled("Lazy Class", "lazy-class") +
           disabled("Speculative Generality", "speculative-generality") +
           disabled("Feature Envy", "feature-envy") + disabled("Inappropriate Intimacy", "inappropriate-intimacy") +
           disabled("Incomplete Library Class", "incomplete-library-class") +
           disabled("Message Chains", "message-chains") + disabled("Middle Man", "middle-man");
}

// Header of the matched-evidence table; with no findings it is the last line of the output.
const std::string ROW_HEADER =
    "Finding | Smell | Repository symbols | Metric | Value | Matches when | Threshold | Status | "
    "Repository evidence locations\n";

using Files = std::vector<std::pair<std::string, std::string>>;

// A temporary Rust project holding the given files and the two-rule policy; policy keeps what
// write returned for policy.json, which the tests pass as --policy.
struct Corpus {
    TempDir dir;
    std::string policy;
    explicit Corpus(const Files& files) {
        // The manifest is what makes the root show as a rust_cargo_project with ownership
        // runtime_manifest.
        dir.write("Cargo.toml", "[package]\nname = \"demo\"\n");
        for (const auto& [path, text] : files) dir.write(path, text);
        policy = dir.write("policy.json", function_limits_policy());
    }
    // Plain concatenation, so a relative name holding control bytes reaches the file system
    // unchanged.
    std::string path(const std::string& relative) const { return dir.path() + "/" + relative; }
};

TEST(TableCli, ParseErrorGoesToStandardErrorAfterTheTable) {
    const Corpus corpus(Files{{"src/bad.rs", "fn broken( {\n"}});
    const auto run = run_varkle({"check", "--path", corpus.dir.path(), "--policy", corpus.policy});
    // Status 2 marks a run left incomplete by errors; a run whose worst result is a blocking
    // finding exits with 1, as below.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out,
              "Scope: authored_all_cfg | source: working_tree | 1 rust files\n"
              "Scan summary | verdict: incomplete_due_to_errors | implementations: 1 | matched patterns: 0/23 | "
              "blocking patterns: 0 | review patterns: 0 | matched findings: 0 | blocking findings: 0 | "
              "ignored findings: 0 | review signals: 0 | errors: 1\n"
              "Implementation: . | root: . | ownership: runtime_manifest | types: rust_cargo_project | "
              "runtimes: rust | manifests: Cargo.toml | 1 rust files\n" +
                  smell_rows("Long Method | long-method | error | 0 | 0 | 0 | 0 | incomplete\n",
                             "Long Parameter List | long-parameter-list | error | 0 | 0 | 0 | 0 | incomplete\n") +
                  "Matched evidence for .:\n" + ROW_HEADER);
    // The error reaches standard error only; the table shows it solely as the error and incomplete
    // cells of the two enabled rules.
    EXPECT_EQ(run.err, "ERROR: parse error in src/bad.rs: unclosed delimiter\n");
}

// With --log, standard output carries only the short summary and the log's path, and errors go to
// the log rather than to standard error.
TEST(TableCli, LogReplacesTheTableByTheHookSummary) {
    const Corpus corpus(Files{{"src/bad.rs", "fn broken( {\n"}});
    const std::string log = corpus.path("findings.log");
    // The same summary line heads both standard output and the log.
    const std::string summary =
        "Scan summary | verdict: incomplete_due_to_errors | findings: 0 | blocking: 0 | ignored: 0 | review: 0 | "
        "errors: 1\n";
    const std::string expected_log =
        "Varkle Finding Log\n" + summary +
        "Read the Issue Index first, then jump to each exact detail line.\n"
        "\n"
        "Issue Index\n"
        "E000001 | scanner_error | scanner | src/bad.rs:1:12 | detail line 8\n"
        "\n"
        "Error E000001\n"
        "Status: scanner_error (unsuppressible)\n"
        "Rule: scanner\n"
        "Primary location: src/bad.rs:1:12\n"
        "Error: parse error in src/bad.rs: unclosed delimiter\n"
        "Action: inspect this complete error and its source context; a scanner error cannot be suppressed.\n"
        "\n";

    const auto alone = run_varkle({"check", "--path", corpus.dir.path(), "--policy", corpus.policy, "--log", log});
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.out, summary + "Finding Log: " + log +
                             "\nStart at the Issue Index, then read every referenced detail.\n");
    // Empty because the scanner error is written to the log, not repeated on standard error.
    EXPECT_EQ(alone.err, "");
    EXPECT_EQ(read_text(log), expected_log);

    // An explicit table format and a report path keep the hook summary and add the report's path
    // as a last line; the log is written again with identical content.
    const std::string report = corpus.path("report.json");
    const auto with_report = run_varkle({"check", "--path", corpus.dir.path(), "--policy", corpus.policy, "--log",
                                         log, "--format", "table", "--report", report});
    EXPECT_EQ(with_report.status, 2);
    EXPECT_EQ(with_report.out, summary + "Finding Log: " + log +
                                   "\nStart at the Issue Index, then read every referenced detail.\n"
                                   "JSON Evidence Report: " + report + "\n");
    EXPECT_EQ(read_text(log), expected_log);

    // The JSON report on standard output wins over the hook summary; the log is still written.
    std::remove(log.c_str());
    // The log was removed first, so finding it again proves that the JSON run wrote it too.
    const auto json = run_varkle(
        {"check", "--path", corpus.dir.path(), "--policy", corpus.policy, "--log", log, "--format", "json"});
    EXPECT_EQ(json.status, 2);
    // Only the first byte is checked: JSON on standard output, not the summary text.
    EXPECT_EQ(json.out.substr(0, 1), "{");
    EXPECT_EQ(read_text(log), expected_log);
}

// Whether a text output holds a control character that reaches the terminal raw: any but tab and the line feeds
// that end lines, a carriage return other than the one that ends a CR LF source line, and any C1 control in UTF-8.
bool holds_raw_control(const std::string& text) {
    // Scans byte by byte; the C1 test below looks one byte ahead.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A carriage return passes only when a line feed follows it: "\r\n" is allowed, while a
        // lone "\r" or one at the very end is reported.
        if (c == '\t' || c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) continue;
        // The remaining C0 controls and DEL.
        if (c < 0x20 || c == 0x7f) return true;
        // In UTF-8 a C1 control is 0xC2 followed by 0x80 to 0x9F, which masking with 0xE0 picks
        // out: 0x9B & 0xE0 = 0x80 is reported, while 0xA0 & 0xE0 = 0xA0 (no-break space) passes.
        if (c == 0xc2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xe0) == 0x80) return true;
    }
    return false;
}

// File names and source lines of the scanned code may hold control characters: the table, the finding log, the
// hook summary and the failure message show them escaped, so that none can retitle or clear the terminal, overwrite
// a line or split one. Every "detail line" of the log still names the line at which its block begins.
TEST(TableCli, ControlCharactersFromTheScannedCodeAreShownEscaped) {
    const std::string broken = "fn broken( {\n";
    // Three unparsable files whose names hold a line feed, an escape sequence ending in BEL, and a
    // carriage return, giving three scanner errors.
    const Corpus errors(
        Files{{"src/we\nird.rs", broken}, {"src/\x1b]0;owned\x07.rs", broken}, {"src/c\rr.rs", broken}});
    const std::string log = errors.path("log\x1b[2J.txt");
    const auto logged = run_varkle({"check", "--path", errors.dir.path(), "--policy", errors.policy, "--log", log});
    EXPECT_EQ(logged.status, 2);
    EXPECT_EQ(logged.out,
              "Scan summary | verdict: incomplete_due_to_errors | findings: 0 | blocking: 0 | ignored: 0 | review: 0 | "
              "errors: 3\n"
              "Finding Log: " +
                  errors.path("log\\u{1b}[2J.txt") +
                  "\n"
                  "Start at the Issue Index, then read every referenced detail.\n");
    auto error_block = [](const std::string& id, const std::string& path) {
        return "Error " + id + "\nStatus: scanner_error (unsuppressible)\nRule: scanner\nPrimary location: " + path +
               ":1:12\nError: parse error in " + path +
               ": unclosed delimiter\nAction: inspect this complete error and its source context; a scanner error "
               "cannot be suppressed.\n\n";
    };
    // The index lists the files as ESC, then c, then w, which is the byte order of the raw names.
    EXPECT_EQ(read_text(log),
              "Varkle Finding Log\n"
              "Scan summary | verdict: incomplete_due_to_errors | findings: 0 | blocking: 0 | ignored: 0 | "
              "review: 0 | errors: 3\n"
              "Read the Issue Index first, then jump to each exact detail line.\n"
              "\n"
              "Issue Index\n"
              "E000001 | scanner_error | scanner | src/\\u{1b}]0;owned\\u{7}.rs:1:12 | detail line 10\n"
              "E000002 | scanner_error | scanner | src/c\\rr.rs:1:12 | detail line 17\n"
              "E000003 | scanner_error | scanner | src/we\\nird.rs:1:12 | detail line 24\n"
              "\n" +
                  error_block("E000001", "src/\\u{1b}]0;owned\\u{7}.rs") +  // line 10
                  error_block("E000002", "src/c\\rr.rs") +                  // line 17
                  error_block("E000003", "src/we\\nird.rs"));               // line 24
    // Without --log the same three errors go to standard error, escaped and in the same order.
    const auto table = run_varkle({"check", "--path", errors.dir.path(), "--policy", errors.policy});
    EXPECT_EQ(table.err,
              "ERROR: parse error in src/\\u{1b}]0;owned\\u{7}.rs: unclosed delimiter\n"
              "ERROR: parse error in src/c\\rr.rs: unclosed delimiter\n"
              "ERROR: parse error in src/we\\nird.rs: unclosed delimiter\n");

    // A finding in such a file, its excerpt holding escape sequences (C0 and C1); the file has CR LF line ends,
    // which stay.
    const Corpus finding(Files{
        {"src/lib.rs", "#[path = \"e\\u{1b}[2J.rs\"]\nmod e;\n"},
        {"src/e\x1b[2J.rs", "pub fn f() -> u8 {\r\n    // \x1b[31mred\xC2\x9Bm\r\n    let x = 1;\r\n    x\r\n}\r\n"},
    });
    // The log run and the table run scan the same finding corpus.
    const std::string finding_log = finding.path("findings.log");
    const auto shown = run_varkle({"check", "--path", finding.dir.path(), "--policy", finding.policy});
    const auto shown_log =
        run_varkle({"check", "--path", finding.dir.path(), "--policy", finding.policy, "--log", finding_log});
    // Both runs exit with 1: one blocking finding and no errors.
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown_log.status, 1);
    // The excerpt's source lines: the focus line, then the next.
    auto excerpt = [](const std::string& indent) {
        return indent + ">      1 | pub fn f() -> u8 {\r\n" + indent + "       2 |     // \\u{1b}[31mred\\u{9b}m\r\n";
    };
    // Single lines are searched for, not the whole output compared. f's body has three lines, one
    // a comment, leaving 2 code lines above the maximum of 1; column 8 is the f after "pub fn ".
    // The table indents excerpt lines by four spaces.
    for (const std::string& line : std::vector<std::string>{
             "0 | Long Method | src/lib.rs::e::f | body code lines | 2 | > | 1 | violation | src/e\\u{1b}[2J.rs:1:8\n",
             "  Primary location: src/e\\u{1b}[2J.rs:1:8 | symbol: src/lib.rs::e::f\n",
             "  Source excerpt: src/e\\u{1b}[2J.rs:1:8\n" + excerpt("    ")}) {
        EXPECT_NE(shown.out.find(line), std::string::npos) << line;
    }
    const std::string log_text = read_text(finding_log);
    for (const std::string& line :
         std::vector<std::string>{"F000001 | blocking | rust.function_lines | src/e\\u{1b}[2J.rs:1:8 | detail line 8\n",
                                  "Source excerpt: src/e\\u{1b}[2J.rs:1:8\n" + excerpt("  ")}) {
        EXPECT_NE(log_text.find(line), std::string::npos) << line;
    }
    // Every text captured in this test, from either corpus, must be free of raw controls.
    for (const std::string& text :
         {logged.out, read_text(log), table.out, table.err, shown.out, shown_log.out, log_text})
        EXPECT_FALSE(holds_raw_control(text)) << text;

    // A name that ends the run names the file in the failure message.
    TempDir linked;
    linked.write("Cargo.toml", "[package]\nname = \"demo\"\n");
    linked.write("src/lib.rs", "");
    // A symbolic link with escape bytes in its name; a symlink stops the whole scan, which is
    // reported as a "varkle:" failure message rather than as a scanner error.
    ASSERT_EQ(::symlink("lib.rs", (linked.path() + "/src/\x1b[2J\xC2\x9BH.rs").c_str()), 0);
    // The policy file of the errors corpus is reused; only the project path changes.
    const auto refused = run_varkle({"check", "--path", linked.path(), "--policy", errors.policy});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "varkle: symlink in source corpus: src/\\u{1b}[2J\\u{9b}H.rs\n");
}

// A blocking finding, a suppressed one, a review signal and an unused suppression (an error) in one run.
const Files FINDINGS_CORPUS{
    {"src/lib.rs",
     "mod util;\n\npub fn parse(a: u8) -> u8 {\n    let b = a;\n    b\n}\n\n"
     "// varkle: ignore[rust.function_lines] -- generated lookup table\n"
     "pub fn table() -> u8 {\n    let c = 1;\n    c\n}\n"},
    {"src/util.rs", "// varkle: ignore[rust.function_arguments] -- kept for the old callers\npub fn none() {}\n"},
};

// Reads an expected output kept as a fixture file under the source tree.
std::string expected(const std::string& name) {
    return read_text(testing::source_path("tests/fixtures/table_cli_expected/" + name));
}

TEST(TableCli, FindingsSuppressedFindingsAndErrorsInTheTable) {
    const Corpus corpus(FINDINGS_CORPUS);
    const auto run = run_varkle({"check", "--path", corpus.dir.path(), "--policy", corpus.policy});
    // Status 2 because the unused suppression counts as an error, even though a blocking finding
    // is also present.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, expected("findings_table.txt"));
    // none() takes no arguments, so the suppressed argument rule has nothing to match on it, and
    // the suppression is reported as unused.
    EXPECT_EQ(run.err,
              "ERROR: unused suppression at src/util.rs:1: rust.function_arguments did not match a finding on the "
              "next declaration\n");
}

TEST(TableCli, FindingsSuppressedFindingsAndErrorsInTheLog) {
    const Corpus corpus(FINDINGS_CORPUS);
    const std::string log = corpus.path("findings.log");
    const std::string report = corpus.path("report.json");
    const auto run =
        run_varkle({"check", "--path", corpus.dir.path(), "--policy", corpus.policy, "--log", log, "--report", report});
    EXPECT_EQ(run.status, 2);
    // Three findings: parse's length is blocking, table's length is suppressed and counted as
    // ignored, and parse's one argument is a review signal; the unused suppression is the one
    // error.
    EXPECT_EQ(run.out,
              "Scan summary | verdict: incomplete_due_to_errors | findings: 3 | blocking: 1 | ignored: 1 | review: 1 | "
              "errors: 1\n"
              "Finding Log: " + log + "\n"
              "Start at the Issue Index, then read every referenced detail.\n"
              "JSON Evidence Report: " + report + "\n");
    // Empty because the unused suppression is written to the log.
    EXPECT_EQ(run.err, "");
    const std::string text = read_text(log);
    EXPECT_EQ(text, expected("findings.log"));

    // Every "detail line N" of the index names the line at which its block begins.
    std::vector<std::string> lines;
    // Splits the log into lines without their line feeds, so lines[k] is line k + 1.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t feed = text.find('\n', at);
        lines.push_back(text.substr(at, feed - at));
        at = feed + 1;
    }
    const std::string marker = " | detail line ";
    std::size_t indexed = 0;
    for (const std::string& line : lines) {
        // Only Issue Index rows carry the marker, and the number follows its last occurrence.
        const std::size_t at = line.rfind(marker);
        if (at == std::string::npos) continue;
        const std::size_t number = std::stoul(line.substr(at + marker.size()));
        // The id is the text before the first space, such as F000001 or E000001.
        const std::string id = line.substr(0, line.find(' '));
        // The bounds check comes first so that a bad number stops the test rather than indexing
        // past the end.
        ASSERT_LE(number, lines.size());
        // Numbers are 1-based; the block header names the id after "Error " or "Finding ",
        // depending on the id's first letter.
        EXPECT_EQ(lines[number - 1], (id[0] == 'E' ? "Error " : "Finding ") + id);
        ++indexed;
    }
    // Four index rows: the three findings and the one error.
    EXPECT_EQ(indexed, 4u);
}

}  // namespace
}  // namespace varkle
