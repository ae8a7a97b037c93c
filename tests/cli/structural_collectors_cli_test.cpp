// `varkle check` with the built-in structural collectors over small trees: the measurements of the function-risk
// rules as the JSON report records them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

using testing::json_field;
using testing::json_located;
using testing::json_text;
using testing::TempDir;

// _helper, with its if, is matched by function_crap (6 over 1) while run is not (2 over 1).
// _helper, never called, and its type parameter T, never used, are each counted once, all at 1:1.
TEST(StructuralCollectorsCli, FunctionRiskRulesOfAPythonTree) {
    TempDir tree;
    tree.write("app.py",
               "def _helper[T](x):\n    if x and x:\n        return x\n\n"
               "def run(y):\n    return y\n");
    testing::init_git_work_tree(tree.path());
    const auto run = testing::run_varkle({"check", "--path", tree.path(), "--policy",
                                          testing::source_path("policies/python-v1.json"), "--format", "json"});
    const json::Value document = testing::json_document(run.out);
    // A non-empty errors array fails the test with standard error attached; the measurements are
    // still compared.
    EXPECT_EQ(json_text(document.find("errors")), "[]") << run.err;
    std::vector<std::string> lines;
    for (const auto& m : *json_field(document, "measurements").array_items()) {
        const std::string rule = json_text(m.find("rule_id"));
        // The substring unused keeps both unused_code and unused_type_parameters.
        if (rule.find("crap") == std::string::npos && rule.find("unused") == std::string::npos) continue;
        // json_located gives rule, symbol and path:line:column; the evaluation is text of the
        // parsed value, which puts matched before observed, unlike the raw report bytes the
        // source-collector tests compare.
        lines.push_back(json_located(m) + " " + json_text(m.find("evaluation")));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "python.function_crap app.py::_helper app.py:1:1 "
                         R"({"matched":true,"observed":{"denominator":1,"numerator":6}})",
                         "python.function_crap app.py::run app.py:5:1 "
                         R"({"matched":false,"observed":{"denominator":1,"numerator":2}})",
                         "python.unused_code app.py::unused-private-declarations app.py:1:1 "
                         R"({"matched":true,"observed":1})",
                         "python.unused_type_parameters app.py::_helper app.py:1:1 "
                         R"({"matched":true,"observed":1})",
                     }));
}

// unused_code's measurements of a tree: "rule symbol path:line:column observed evidence-symbols".
std::vector<std::string> unused_code(const TempDir& tree, const std::string& policy) {
    testing::init_git_work_tree(tree.path());
    const auto run = testing::run_varkle(
        {"check", "--path", tree.path(), "--policy", testing::source_path(policy), "--format", "json"});
    const json::Value document = testing::json_document(run.out);
    EXPECT_EQ(json_text(document.find("errors")), "[]") << run.err;
    std::vector<std::string> lines;
    for (const auto& m : *json_field(document, "measurements").array_items()) {
        if (json_text(m.find("rule_id")).find("unused_code") == std::string::npos) continue;
        // Each line joins the located measurement, its observed count and provider_evidence's
        // symbols, so the expectation names every reported declaration.
        lines.push_back(json_located(m) + " " + json_text(json_field(m, "evaluation").find("observed")) + " " +
                        json_text(json_field(m, "evidence").find("provider_evidence")->find("symbols")));
    }
    return lines;
}

// The compiler, the test harness and `new` call them, never their names.
TEST(StructuralCollectorsCli, UnusedCodeLeavesEntryPointsOut) {
    // Neither main, the #[test] and #[tokio::test] functions nor pub run are reported; only lonely
    // is, located at its name after fn, column 4.
    TempDir crate;
    crate.write("Cargo.toml", "[package]\nname = \"fixture\"\n");
    crate.write("src/main.rs",
                "mod cli;\n\nfn main() {\n    cli::run();\n}\n\n#[cfg(test)]\nmod tests {\n"
                "    #[test]\n    fn runs() {}\n\n    #[tokio::test]\n    async fn waits() {}\n}\n");
    crate.write("src/cli.rs", "pub fn run() {}\n\nfn lonely() {}\n");
    crate.write("src/bin/tool.rs", "fn main() {}\n");
    EXPECT_EQ(unused_code(crate, "policies/rust-v1.json"),
              (std::vector<std::string>{"rust.unused_code src/cli.rs::unused-private-declarations src/cli.rs:3:4 1 "
                                        R"(["src/cli.rs::lonely"])"}));

    // The constructor and its private readonly parameter property go unreported; only the private
    // method is, at column 3 where private starts, and named with its class.
    TempDir package;
    package.write("package.json", "{}\n");
    package.write("src/store.ts",
                  "export class Store {\n  constructor(private readonly path: string) {}\n\n"
                  "  private lonely(): void {}\n}\n");
    EXPECT_EQ(unused_code(package, "policies/typescript-v1.json"),
              (std::vector<std::string>{"typescript.unused_code src/store.ts::unused-private-declarations "
                                        R"(src/store.ts:4:3 1 ["src/store.ts::Store.lonely"])"}));
}

}  // namespace
}  // namespace varkle
