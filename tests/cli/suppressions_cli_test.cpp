/*
 * Checks `varkle: ignore[rule-id] -- reason` directives end to end through `check`. Each run
 * writes a policy and one source file into a new temporary Git work tree and runs `check` in table
 * or JSON format. The strict policies are the reference ones with one rule's text replaced, so
 * that rule gives a blocking finding. The tests expect an accepted directive to turn status 1 into
 * 0 with the finding ignored. They expect invalid, misplaced, unknown, duplicate and unused
 * directives to give status 2, with ERROR lines on standard error grouped by kind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

using testing::CliRun;
using testing::json_element;
using testing::json_member;
using testing::TempDir;

// For example "rust" reads policies/rust-v1.json.
std::string reference_policy(const std::string& language) {
    return testing::read_text(testing::source_path("policies/" + language + "-v1.json"));
}

// Runs `check` on one source file under the given policy text.
CliRun check_with(const std::string& policy, const std::string& path, const std::string& source,
                  const std::string& format = "table") {
    // A fresh tree per call, with policy.json inside the scanned tree beside the one source file;
    // the table and JSON runs of a test are separate trees.
    TempDir dir;
    dir.write("policy.json", policy);
    dir.write(path, source);
    testing::init_git_work_tree(dir.path());
    return testing::run_varkle(
        {"check", "--path", dir.path(), "--policy", dir.path() + "/policy.json", "--format", format});
}

// The same under the pack's reference policy.
CliRun check(const std::string& language, const std::string& path, const std::string& source,
             const std::string& format = "table") {
    return check_with(reference_policy(language), path, source, format);
}

// The reference policy of the language with one rule's selection replaced.
std::string reference_policy_with(const std::string& language, const std::string& from, const std::string& to) {
    std::string policy = reference_policy(language);
    // The match is exact text, spacing included, so a reworded reference policy throws instead of
    // running unmodified.
    std::size_t at = policy.find(from);
    if (at == std::string::npos) throw std::runtime_error("reference policy changed");
    return policy.replace(at, from.size(), to);
}

// The Rust reference policy with `rust.function_arguments` required at a maximum of one.
std::string strict_arguments_policy() {
    // Only the maximum changes, 7 to 1, so a two-argument function yields a blocking finding.
    return reference_policy_with(
        "rust", R"("rust.function_arguments": {"version": 1, "mode": "required", "parameters": {"maximum": 7}})",
        R"("rust.function_arguments": {"version": 1, "mode": "required", "parameters": {"maximum": 1}})");
}

// The TypeScript reference policy with `typescript.class_methods` required at a maximum of none.
std::string strict_class_methods_policy() {
    // Mode goes from report to required and the maximum to 0, so any class with a method blocks.
    return reference_policy_with(
        "typescript", R"("typescript.class_methods": {"version": 1, "mode": "report", "parameters": {"maximum": 20}})",
        R"("typescript.class_methods": {"version": 1, "mode": "required", "parameters": {"maximum": 0}})");
}

TEST(SuppressionsCheck, AcceptedDirectiveLetsTheGatePass) {
    const std::string function = "pub fn add(a: u8, b: u8) -> u8 {\n    a + b\n}\n";
    const std::string directive = "// varkle: ignore[rust.function_arguments] -- mirrors the C signature\n";

    CliRun blocked = check_with(strict_arguments_policy(), "src/lib.rs", function);
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.out.find("verdict: blocked_by_required_patterns"), std::string::npos) << blocked.out;

    CliRun passed = check_with(strict_arguments_policy(), "src/lib.rs", directive + function);
    EXPECT_EQ(passed.status, 0);
    EXPECT_EQ(passed.err, "");
    EXPECT_NE(passed.out.find("verdict: passed_with_ignored_findings"), std::string::npos) << passed.out;
    EXPECT_NE(passed.out.find("blocking findings: 0 | ignored findings: 1"), std::string::npos) << passed.out;

    CliRun json = check_with(strict_arguments_policy(), "src/lib.rs", directive + function, "json");
    const std::string suppression =
        "{\"suppression_id\":\"S000001\",\"rule_id\":\"rust.function_arguments\",\"reason\":\"mirrors the C "
        "signature\",\"directive_location\":{\"path\":\"src/lib.rs\",\"line\":1,\"column\":4},"
        "\"target_location\":{\"path\":\"src/lib.rs\",\"line\":2,\"column\":1},\"target_end_line\":4,"
        "\"state\":\"used\"}";
    const std::string finding = json_element(json_member(json.out, "findings"), 0);
    EXPECT_EQ(json_member(finding, "status"), "\"ignored_match\"") << json.out;
    EXPECT_EQ(json_member(finding, "blocking"), "false") << json.out;
    EXPECT_EQ(json_member(finding, "suppression"), suppression) << json.out;
    EXPECT_EQ(json_member(json.out, "suppressions"), "[" + suppression + "]") << json.out;
}

// outer has one argument and passes; only inner, with two, yields a finding, which the directive
// does not cover. The unused directive makes the status 2 rather than 1, and the blocking finding
// is still counted.
TEST(SuppressionsCheck, NestedFunctionIsNotOwnedByTheOuterDirective) {
    const std::string source =
        "// varkle: ignore[rust.function_arguments] -- outer only\n"
        "pub fn outer(a: u8) -> u8 {\n"
        "    fn inner(a: u8, b: u8) -> u8 {\n"
        "        a + b\n"
        "    }\n"
        "    inner(a, a)\n"
        "}\n";
    CliRun run = check_with(strict_arguments_policy(), "src/lib.rs", source);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "ERROR: unused suppression at src/lib.rs:1: rust.function_arguments did not match a finding on the "
              "next declaration\n");
    EXPECT_NE(run.out.find("blocking findings: 1"), std::string::npos) << run.out;
}

TEST(SuppressionsCheck, PythonDirectiveErrorsStopTheGate) {
    const std::string source =
        "import os\n"
        "\n"
        "# varkle: ignore[python.function_lines] -- generated table\n"
        "@cache\n"
        "def f():\n"
        "    return 1\n"
        "\n"
        "# varkle: ignore[python.nope] -- r\n"
        "def g():\n"
        "    pass\n"
        "\n"
        "# varkle: see ticket 12\n"
        "x = \"# varkle: ignore[python.function_lines] -- in a string\"\n"
        "# varkle: ignore[python.function_lines] -- r\n"
        "# a plain comment\n"
        "def h():\n"
        "    pass\n";
    CliRun run = check("python", "src/app.py", source);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "ERROR: invalid suppression at src/app.py:12: expected `varkle: ignore[exact-rule-id] -- non-empty "
              "reason`\n"
              "ERROR: misplaced suppression at src/app.py:14: no next declaration\n"
              "ERROR: unknown suppression rule at src/app.py:8: python.nope\n"
              "ERROR: unused suppression at src/app.py:3: python.function_lines did not match a finding on the next "
              "declaration\n");
    CliRun json = check("python", "src/app.py", source, "json");
    EXPECT_EQ(json_member(json.out, "suppressions"),
              "[{\"suppression_id\":\"S000001\",\"rule_id\":\"python.function_lines\","
              "\"reason\":\"generated table\",\"directive_location\":{\"path\":\"src/app.py\",\"line\":3,"
              "\"column\":3},\"target_location\":{\"path\":\"src/app.py\",\"line\":5,\"column\":1},"
              "\"target_end_line\":6,\"state\":\"unused\"}]")
        << json.out;
}

TEST(SuppressionsCheck, TypeScriptDirectiveErrorsStopTheGate) {
    const std::string source =
        "// varkle: ignore[typescript.function_lines] -- framework hook\n"
        "@Component()\n"
        "class Widget {\n"
        "  // varkle: ignore[typescript.function_lines] -- a\n"
        "  // varkle: ignore[typescript.function_lines] -- b\n"
        "  render() {}\n"
        "}\n"
        "function run(x: number) {\n"
        "  // varkle: ignore[typescript.function_lines] -- r\n"
        "  if (x) {\n"
        "    return;\n"
        "  }\n"
        "}\n";
    CliRun run = check("typescript", "src/app.ts", source);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "ERROR: duplicate suppression at src/app.ts:5: typescript.function_lines already targets the next "
              "declaration\n"
              "ERROR: misplaced suppression at src/app.ts:9: next declaration could not be resolved\n"
              "ERROR: unused suppression at src/app.ts:1: typescript.function_lines did not match a finding on the "
              "next declaration\n"
              "ERROR: unused suppression at src/app.ts:4: typescript.function_lines did not match a finding on the "
              "next declaration\n");
}

// A class whose node opens with its decorators is located at them; the directive that resolves to the class
// owns its findings there, above or below the decorators, as it does for an exported class.
TEST(SuppressionsCheck, DirectiveOwnsTheFindingsOfADecoratedClass) {
    const std::string directive = "// varkle: ignore[typescript.class_methods] -- framework component\n";
    const std::string body = "class Foo {\n  m() {}\n}\n";
    struct Case {
        const char* name;
        std::string source;
        std::uint64_t finding_line;
    };
    const std::vector<Case> cases{
        {"one decorator", directive + "@Component({})\n" + body, 2},
        {"several decorators", directive + "@A()\n@B({ make: () => 1 }) @C\n" + body, 2},
        {"an abstract class", directive + "@Component({})\nabstract " + body, 2},
        {"a directive between decorator and class", "@Component({})\n" + directive + body, 1},
        {"an indented class", "namespace N {\n  " + directive + "  @Component({})\n  " + body + "}\n", 3},
        {"an exported class", directive + "@Component({})\nexport " + body, 3},
        {"an exported abstract class", directive + "@A() @B()\nexport abstract " + body, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Status 0 under a policy that blocks any method shows the single class_methods finding
        // was suppressed.
        CliRun run = check_with(strict_class_methods_policy(), "src/app.ts", c.source);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("blocking findings: 0 | ignored findings: 1"), std::string::npos) << run.out;

        CliRun json = check_with(strict_class_methods_policy(), "src/app.ts", c.source, "json");
        const std::string finding = json_element(json_member(json.out, "findings"), 0);
        // The line is compared as JSON text, a number written without quotes.
        EXPECT_EQ(json_member(json_member(finding, "location"), "line"), std::to_string(c.finding_line)) << json.out;
        EXPECT_EQ(json_member(finding, "status"), "\"ignored_match\"") << json.out;
        EXPECT_EQ(json_member(json_member(finding, "suppression"), "state"), "\"used\"") << json.out;
    }
}

TEST(SuppressionsCheck, RustDirectiveErrorsStopTheGate) {
    const std::string source =
        "// varkle: ignore[rust.function_lines] -- r\n"
        "impl S {}\n"
        "//// varkle: ignore[rust.function_lines] -- r\n"
        "fn a() {}\n"
        "/// varkle: not a directive\n"
        "// varkle: ignore[rust.type_fields] -- wide by design\n"
        "#[derive(Debug)]\n"
        "pub struct S {\n"
        "    x: u8,\n"
        "}\n";
    CliRun run = check("rust", "src/lib.rs", source);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "ERROR: invalid suppression at src/lib.rs:3: expected `varkle: ignore[exact-rule-id] -- non-empty "
              "reason`\n"
              "ERROR: misplaced suppression at src/lib.rs:1: no next declaration\n"
              "ERROR: unused suppression at src/lib.rs:6: rust.type_fields did not match a finding on the next "
              "declaration\n");
}

}  // namespace
}  // namespace varkle
