// Hostile trees and arguments through the built program: sources nested far beyond any real file, special
// files and odd names in the tree, and arguments that are empty or not UTF-8. Every run ends with its exact
// message or report; none crashes or hangs.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli.hpp"
#include "support/report_json.hpp"
#include "support/text.hpp"

namespace varkle {
namespace {

using testing::TempDir;

using testing::repeat;

// Path of the Rust reference policy, resolved through source_path; check and the argument cases
// both use it.
std::string policy() { return testing::source_path("policies/rust-v1.json"); }

testing::CliRun check(const TempDir& tree) {
    testing::init_git_work_tree(tree.path());
    return testing::run_varkle({"check", "--path", tree.path(), "--policy", policy(), "--format", "json"});
}

// The two lists these tests compare, in the order the report writes them: entries of "errors" and
// relative paths of "scanned_files".
struct Report {
    std::vector<std::string> errors;
    std::vector<std::string> files;
};

Report report_of(const testing::CliRun& run) {
    const json::Value document = testing::json_document(run.out);
    return Report{testing::json_texts(document, "errors"), testing::json_texts(document, "scanned_files")};
}

// Five Rust files that stress nesting in different ways; only true nesting of delimiters or of
// types is refused, while a long flat chain and 150 nested closures parse.
TEST(HostileCheck, DeepSourcesAreParseErrorsAndLongChainsScan) {
    TempDir tree;
    tree.write("src/main.rs", "fn main() {}\n");
    // Repeating "1 + " 100000 times gives one flat sum of 100001 literals: long but not deep, and
    // no error names this file.
    tree.write("src/chain.rs", "pub fn f() -> u64 { " + repeat("1 + ", 100000) + "1 }\n");
    // 100000 opening parentheses and then 100000 closing ones nest an expression 100000 deep; the
    // report calls this delimiters nested too deeply.
    tree.write("src/parens.rs", "pub fn g() { let _ = " + repeat("(", 100000) + repeat(")", 100000) + "; }\n");
    // 100000 '&' nest a reference type 100000 deep, which is refused with its own message, syntax
    // nested too deeply, not the delimiter one.
    tree.write("src/types.rs", "pub type T = " + repeat("&", 100000) + "u8;\n");
    // 150 closures, each with a braced body, stay under the limit here: no error names this file.
    tree.write("src/closures.rs", "pub fn h() { let _c = " + repeat("|| { ", 150) + "1" + repeat(" }", 150) + "; }\n");
    auto run = check(tree);
    // Status 2 with empty stderr: parse errors go into the report's errors list, and a full report
    // is still written.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, "");
    Report report = report_of(run);
    // The collectors' model stops at the first file that does not parse, and every rule that reads it says so.
    std::vector<std::string> expected{
        "parse error in src/parens.rs: delimiters nested too deeply",
        "parse error in src/types.rs: syntax nested too deeply",
    };
    // After the two file errors, each of these nine rules adds its own entry naming src/parens.rs,
    // which sorts before src/types.rs; the list must match in exactly this order.
    for (const char* rule : {"dependency_contract", "foreign_accesses", "function_crap", "library_capabilities",
                             "navigation_chains", "nominal_slot_contract", "port_conformance", "unused_code",
                             "unused_type_parameters"})
        expected.push_back(std::string("rule rust.") + rule +
                           ": collector parse error in src/parens.rs: delimiters nested too deeply");
    EXPECT_EQ(report.errors, expected);
    // Files that failed to parse are still listed as scanned, and the list is sorted by path.
    EXPECT_EQ(report.files, (std::vector<std::string>{"src/chain.rs", "src/closures.rs", "src/main.rs",
                                                      "src/parens.rs", "src/types.rs"}));
}

// Each function or class keeps what is nested in it, so a file nested past the limit would take memory and time
// of the square of its depth; it is refused like a syntax error, and the other files are measured.
TEST(HostileCheck, DeeplyNestedDefinitionsAreParseErrors) {
    TempDir tree;
    tree.write("ok.ts", "export function ok(a: number): number {\n  return a + 1;\n}\n");
    // 5000 lines that each open a function, one return, then 5000 closing braces: a single nest
    // 5000 deep.
    tree.write("deep.ts", repeat("function f(a: number) {\n", 5000) + "return a;\n" + repeat("}\n", 5000));
    testing::init_git_work_tree(tree.path());
    auto run = testing::run_varkle({"check", "--path", tree.path(), "--policy",
                                    testing::source_path("policies/typescript-v1.json"), "--format", "json"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string refused = "functions and classes nested too deeply";
    std::vector<std::string> expected{"parse error in deep.ts: " + refused};
    // Sixteen TypeScript rules each repeat the collector error, in this order; the list holds
    // nothing else, so no other file fails.
    for (const char* rule : {"alternative_interfaces", "dependency_contract", "foreign_accesses", "forwarding_share",
                             "function_crap", "library_capabilities", "navigation_chains", "nominal_slot_contract",
                             "parallel_inheritance", "port_conformance", "primitive_slots", "refused_bequest",
                             "repeated_dispatch", "temporary_fields", "unused_code", "unused_type_parameters"})
        expected.push_back(std::string("rule typescript.") + rule + ": collector parse error in deep.ts: " + refused);
    const json::Value document = testing::json_document(run.out);
    EXPECT_EQ(testing::json_texts(document, "errors"), expected);
    std::vector<std::string> measured;
    // Each measurement becomes one located string (rule, symbol, path:line:column) so it can be
    // searched for.
    for (const json::Value& measurement : *testing::json_field(document, "measurements").array_items())
        measured.push_back(testing::json_located(measurement));
    // ok.ts is still measured despite the error in deep.ts; column 8 follows the seven characters
    // of "export ", where "function" starts.
    EXPECT_NE(std::find(measured.begin(), measured.end(), "typescript.function_lines ok ok.ts:1:8"), measured.end());
}

// A function inside 32 others is none of its own: its text counts in the function around it, the outermost one of
// the nest has an error, and everything else is measured, in another file or beside the nest.
TEST(HostileCheck, FunctionsNestedTooDeeplyDropNothingElse) {
    // Opener i goes on its own line after i copies of indent, the body after 33 copies, then
    // closers run from depth 32 back to 0; with an empty indent each closer is a bare "}" line,
    // while with a non-empty indent no brace is added and indentation ends the nest.
    const auto nest = [](const std::string& open, const std::string& inside, const std::string& indent) {
        std::string text;
        for (std::size_t i = 0; i < 33; ++i) text += repeat(indent, i) + open + "\n";
        text += repeat(indent, 33) + inside + "\n";
        for (std::size_t i = 33; i-- > 0;) text += repeat(indent, i) + (indent.empty() ? "}\n" : "");
        return text;
    };
    struct Case {
        const char* language;
        std::vector<std::pair<std::string, std::string>> files;
        std::string error;
        std::string finding;
        std::size_t functions;  // measured for their arguments
    };
    const std::vector<Case> cases{
        {"rust",
         {{"src/main.rs", "mod deep;\nmod wide;\nfn main() {}\n"},
          {"src/deep.rs", nest("fn f(a: u8) {", "a;", "")},
          {"src/wide.rs", "pub fn wide(a: u8, b: u8, c: u8, d: u8, e: u8, f: u8, g: u8, h: u8, i: u8) {}\n"}},
         "functions nested too deeply at src/deep.rs:33:4",
         "rust.function_arguments src/main.rs::wide::wide src/wide.rs:1:8",
         34},
        {"python",
         {{"deep.py", "def wide(a, b, c, d, e, f, g, h, i):\n    return a\n" + nest("def f(a):", "return a", "    ")}},
         "functions nested too deeply at deep.py:35:129",
         "python.function_arguments wide deep.py:1:1",
         33},
        {"typescript",
         {{"deep.ts",
           "export function wide(a: number, b: number, c: number, d: number, e: number, f: number, "
           "g: number, h: number, i: number): number {\n  return a;\n}\n" +
               nest("function f(a: number) {", "return a;", "")}},
         "functions nested too deeply at deep.ts:36:1",
         "typescript.function_arguments wide deep.ts:1:8",
         33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TempDir tree;
        for (const auto& [path, text] : c.files) tree.write(path, text);
        testing::init_git_work_tree(tree.path());
        auto run = testing::run_varkle({"check", "--path", tree.path(), "--policy",
                                        testing::source_path(std::string("policies/") + c.language + "-v1.json"),
                                        "--format", "json"});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.err, "");
        const json::Value document = testing::json_document(run.out);
        // Exactly one error, the nesting one; unlike deep.ts in the test above, no rule repeats
        // it.
        EXPECT_EQ(testing::json_texts(document, "errors"), std::vector<std::string>{c.error});
        std::vector<std::string> findings;
        for (const json::Value& finding : *testing::json_field(document, "findings").array_items())
            findings.push_back(testing::json_located(finding));
        EXPECT_NE(std::find(findings.begin(), findings.end(), c.finding), findings.end());
        std::size_t arguments = 0;
        for (const json::Value& measurement : *testing::json_field(document, "measurements").array_items())
            arguments +=
                testing::json_text(measurement.find("rule_id")) == std::string(c.language) + ".function_arguments";
        // Only 32 of the 33 nested functions are counted: Rust has main, wide and 32, making 34,
        // while Python and TypeScript have wide and 32, making 33.
        EXPECT_EQ(arguments, c.functions);
    }
}

// Names holding a newline, a quote, a tab and a 0x01 byte, a non-UTF-8 directory, a symlink to its
// own directory and two symlinks pointing at each other; stderr must stay empty.
TEST(HostileCheck, OddNamesAreCapturedAsWritten) {
    TempDir tree;
    tree.write("src/main.rs", "fn main() {}\n");
    tree.write("src/new\nline.rs", "");
    tree.write("src/quo\"te.rs", "");
    tree.write("src/tab\tx.rs", "");
    tree.write("src/\x01.rs", "");
    tree.write("src/\xFF/notes.txt", "");  // a non-UTF-8 directory without sources is walked and ignored
    // src/loop points back at src, so following it would give src/loop/main.rs and deeper copies;
    // none appears in the expected list.
    std::filesystem::create_directory_symlink(".", tree.path() + "/src/loop");
    // a and b point at each other and resolve to nothing; neither is listed.
    std::filesystem::create_symlink("a", tree.path() + "/src/b");
    std::filesystem::create_symlink("b", tree.path() + "/src/a");
    auto run = check(tree);
    EXPECT_EQ(run.err, "");
    // Paths are compared as raw bytes and sorted, so 0x01 comes before 'm', 'n', 'q' and 't'.
    EXPECT_EQ(report_of(run).files, (std::vector<std::string>{"src/\x01.rs", "src/main.rs", "src/new\nline.rs",
                                                              "src/quo\"te.rs", "src/tab\tx.rs"}));
}

// A socket named like a source fails the whole run: status 2, no report on stdout, and one stderr
// message with the path relative to the root.
TEST(HostileCheck, SocketNamedLikeASourceIsRefused) {
    TempDir tree;
    tree.write("a.rs", "fn a() {}\n");
    const std::string socket_path = tree.path() + "/s.rs";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size; the path must be shorter than it so that the terminating NUL,
    // copied by the size + 1 below, also fits.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Binding creates the socket file at s.rs, and the descriptor stays open until the run has
    // finished.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    auto run = check(tree);
    ::close(fd);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "varkle: cannot read s.rs: not a regular file\n");
}

// The root given to --path is one of two symlinks pointing at each other, so opening it fails, and
// the OS error text and code appear in the message.
TEST(HostileCheck, RootThatIsASymlinkLoop) {
    TempDir dir;
    std::filesystem::create_symlink("b", dir.path() + "/a");
    std::filesystem::create_symlink("a", dir.path() + "/b");
    auto run = testing::run_varkle({"check", "--path", dir.path() + "/a", "--policy", policy()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "varkle: cannot open source root: Too many levels of symbolic links (os error 40)\n");
}

// Capture holds a bounded number of descriptors, so a tree deeper than the limit on open files, with more files in its
// deepest folder than that limit, is checked as it is without a limit.
TEST(HostileCheck, TreeDeeperThanTheOpenFileLimit) {
    // 150 directories below src with 80 files in the deepest: both the depth and the file count
    // there exceed the 64 descriptors the limited run gets.
    TempDir tree;
    tree.write("src/lib.rs", "pub fn top() {}\n");
    std::string deep = "src/";
    for (int level = 0; level < 150; ++level) deep += "d/";
    for (int file = 0; file < 80; ++file) tree.write(deep + "m" + std::to_string(file) + ".rs", "pub fn f() {}\n");
    const testing::CliRun unlimited = check(tree);
    // 81 is the 80 deep files plus src/lib.rs; this unlimited run gives the output the limited run
    // must match.
    ASSERT_EQ(report_of(unlimited).files.size(), 81u) << unlimited.err;
    // The script lowers the open-file limit to 64 and then execs the program with the given
    // arguments, so the limit applies to it; the tree is already a git work tree from the first
    // run.
    const testing::CliRun limited =
        testing::run_varkle_in_shell("ulimit -n 64 && exec \"$0\" \"$@\"",
                                     {"check", "--path", tree.path(), "--policy", policy(), "--format", "json"});
    // stderr, status and the whole report must match the unlimited run byte for byte.
    EXPECT_EQ(limited.err, unlimited.err);
    EXPECT_EQ(limited.status, unlimited.status);
    EXPECT_EQ(limited.out, unlimited.out);
}

// Arguments given after the program name, and the exact stderr they must produce.
struct ArgumentCase {
    std::vector<std::string> args;
    std::string err;
};

TEST(HostileCheck, EmptyAndNonUtf8Arguments) {
    TempDir tree;
    tree.write("a.rs", "fn a() {}\n");
    const std::string p = policy();
    // A lone unknown check option is reported as missing its value, but with a value it is
    // unknown; an empty --group is invalid before any lookup, while 0xFF is looked up and not
    // found; an empty path or policy reaches the file system and fails there; invalid bytes are
    // echoed as written.
    const std::vector<ArgumentCase> cases = {
        {{""}, "varkle: unknown command; use --help\n"},
        {{"\xFF"}, "varkle: unknown command; use --help\n"},
        {{"check", "\xFF"}, "varkle: missing value for \xFF\n"},
        {{"check", "\xFF", "x"}, "varkle: unknown, repeated or invalid option: \xFF\n"},
        {{"check", "--path", "", "--policy", p}, "varkle: cannot open source root: No such file or directory (os error 2)\n"},
        {{"check", "--path", tree.path(), "--policy", ""}, "varkle: cannot read policy: No such file or directory (os error 2)\n"},
        {{"check", "--path", tree.path(), "--policy", p, "--group", ""}, "varkle: invalid value for --group\n"},
        {{"check", "--path", tree.path(), "--policy", p, "--group", "\xFF"}, "varkle: unknown policy group: \xFF\n"},
        {{"policy", "show", "--policy", p, "--format", ""}, "varkle: unknown, repeated or invalid option: --format\n"},
        {{"contracts", "validate", "--policy", "\xFF"}, "varkle: cannot read policy: No such file or directory (os error 2)\n"},
        {{"rules", "--rule-pack", ""}, "varkle: unsupported rule pack: \n"},
        {{"rules", "--rule-pack", "rust-v1\xFF"}, "varkle: unsupported rule pack: rust-v1\xFF\n"},
    };
    // Each case must exit with status 2 and print nothing on stdout; c.err labels a failing case.
    for (const ArgumentCase& c : cases) {
        auto run = testing::run_varkle(c.args);
        EXPECT_EQ(run.status, 2) << c.err;
        EXPECT_EQ(run.out, "") << c.err;
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
}  // namespace varkle
