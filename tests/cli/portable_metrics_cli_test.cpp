// The Python and TypeScript scan through the built program: the size metrics of small fixtures as whole
// measurement lists in recording order, byte columns, and the located parse errors with the rest of the tree
// still measured.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "json/reader.hpp"
#include "json/value.hpp"
#include "support/cli.hpp"

namespace varkle {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

struct Scan {
    int status = 0;
    std::vector<std::string> errors;        // "message @ path:line:column" from the finding log's detail blocks
    std::vector<std::string> measurements;  // "rule symbol path:line:column observed" of the metric rules
    std::string log;
};

std::string text_of(const json::Value* value) {
    if (value == nullptr) return "?";
    if (value->string()) return *value->string();
    if (value->unsigned_integer()) return std::to_string(*value->unsigned_integer());
    return "?";
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Copies the named files of a fixture folder (all of them when none are named) into a fresh tree.
void copy_fixture(const std::string& name, const TempDir& tree, const std::vector<std::string>& only = {}) {
    const fs::path root = testing::source_path("tests/fixtures/portable/" + name);
    for (const auto& entry : fs::directory_iterator(root)) {
        const std::string file = entry.path().filename().string();
        if (!only.empty() && std::find(only.begin(), only.end(), file) == only.end()) continue;
        tree.write("src/" + file, read_file(entry.path()));
    }
}

bool is_metric_rule(const std::string& rule_id) {
    for (const char* suffix :
         {".function_arguments", ".function_lines", ".class_fields", ".class_methods", ".class_method_lines"}) {
        if (rule_id.ends_with(suffix)) return true;
    }
    return false;
}

Scan check(const TempDir& tree, const std::string& language) {
    testing::init_git_work_tree(tree.path());
    const std::string log = tree.path() + "/findings.log";
    auto run = testing::run_varkle({"check", "--path", tree.path() + "/src", "--policy",
                                    testing::source_path("policies/" + language + "-v1.json"), "--format", "json",
                                    "--log", log});
    Scan scan{run.status, {}, {}, read_file(log)};
    auto document = json::parse(run.out);
    if (!document.ok()) {
        ADD_FAILURE() << "no JSON report: " << document.error() << "\n" << run.err;
        return scan;
    }
    for (const auto& error : *document->find("errors")->array_items()) scan.errors.push_back(text_of(&error));
    for (const auto& m : *document->find("measurements")->array_items()) {
        // The pattern rules measure the same functions and classes; their own tests read them.
        if (!is_metric_rule(text_of(m.find("rule_id")))) continue;
        const json::Value* at = m.find("location");
        scan.measurements.push_back(text_of(m.find("rule_id")) + " " + text_of(m.find("symbol")) + " " +
                                    text_of(at->find("path")) + ":" + text_of(at->find("line")) + ":" +
                                    text_of(at->find("column")) + " " +
                                    text_of(m.find("evaluation")->find("observed")));
    }
    return scan;
}

Scan check_fixture(const std::string& name, const std::string& language, const std::vector<std::string>& only = {}) {
    TempDir tree;
    copy_fixture(name, tree, only);
    return check(tree, language);
}

// The scanner's own errors. A file that does not parse also fails the built-in collectors' model, at the first
// such file, once for each of the 16 collector rules that read the model.
std::vector<std::string> scanner_errors(const Scan& scan, const std::string& first_unparsed) {
    std::vector<std::string> scanner;
    std::size_t collector = 0;
    for (const std::string& error : scan.errors) {
        if (!error.starts_with("rule ")) {
            scanner.push_back(error);
            continue;
        }
        ++collector;
        EXPECT_TRUE(error.ends_with(": collector parse error in " + first_unparsed)) << error;
    }
    EXPECT_EQ(collector, 16u);
    return scanner;
}

bool log_has_line(const std::string& log, const std::string& prefix) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

TEST(PortableMetricsCli, PythonClassWithConstructorAndGetter) {
    const Scan scan = check_fixture("python_class", "python");
    EXPECT_EQ(scan.status, 0);
    EXPECT_EQ(scan.errors, std::vector<std::string>{});
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        "python.function_arguments __init__ account.py:4:5 3",
        "python.function_lines __init__ account.py:4:5 2",
        "python.function_arguments get_owner account.py:8:5 1",
        "python.function_lines get_owner account.py:8:5 1",
        "python.function_arguments deposit account.py:11:5 2",
        "python.function_lines deposit account.py:11:5 3",
        "python.class_fields Account account.py:1:1 2",
        "python.class_methods Account account.py:1:1 3",
        "python.class_method_lines Account account.py:1:1 6",
    }));
}

TEST(PortableMetricsCli, TypeScriptAbstractClassWithParameterPropertySignatureAndGetter) {
    const Scan scan = check_fixture("typescript_class", "typescript");
    EXPECT_EQ(scan.errors, std::vector<std::string>{});
    // Fields: the field definition and the marked constructor parameter, not the plain one. Methods: the
    // constructor, the abstract signature (no lines) and the getter.
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        "typescript.function_arguments constructor shape.ts:4:3 2",
        "typescript.function_lines constructor shape.ts:4:3 1",
        "typescript.function_arguments label shape.ts:10:3 0",
        "typescript.function_lines label shape.ts:10:3 1",
        "typescript.class_fields Shape shape.ts:1:8 2",
        "typescript.class_methods Shape shape.ts:1:8 3",
        "typescript.class_method_lines Shape shape.ts:1:8 2",
    }));
}

TEST(PortableMetricsCli, PythonFieldsAcrossStatementForms) {
    const Scan scan = check_fixture("python_fields", "python");
    EXPECT_EQ(scan.errors, std::vector<std::string>{});
    // debug, name, level, count, left, right, verbose from the body; mode, options, cache, shared through the
    // receiver; nothing from attributes or subscripts of other names, locals or the nested function.
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        "python.function_arguments configure settings.py:12:5 2",
        "python.function_lines configure settings.py:12:5 9",
        "python.function_arguments helper settings.py:21:9 0",
        "python.function_lines helper settings.py:21:9 1",
        "python.class_fields Settings settings.py:1:1 11",
        "python.class_methods Settings settings.py:1:1 1",
        "python.class_method_lines Settings settings.py:1:1 9",
    }));
}

TEST(PortableMetricsCli, PythonStringsWithEscapesCountEveryRow) {
    const Scan scan = check_fixture("python_escaped_strings", "python");
    EXPECT_EQ(scan.errors, std::vector<std::string>{});
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        "python.function_arguments g doc.py:1:1 1",
        "python.function_lines g doc.py:1:1 6",
        "python.function_arguments render doc.py:11:5 1",
        "python.function_lines render doc.py:11:5 3",
        "python.class_fields Report doc.py:10:1 0",
        "python.class_methods Report doc.py:10:1 1",
        "python.class_method_lines Report doc.py:10:1 3",
    }));
}

TEST(PortableMetricsCli, LambdaColumnCountsBytes) {
    const Scan scan = check_fixture("lambda_column", "python");
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        "python.function_arguments <anonymous> lambda.py:1:6 1",
        "python.function_lines <anonymous> lambda.py:1:6 1",
    }));
}

TEST(PortableMetricsCli, PythonParseErrorsAreLocatedAndTheOtherFilesMeasured) {
    const Scan scan = check_fixture("python_errors", "python");
    EXPECT_EQ(scan.status, 2);
    EXPECT_EQ(scanner_errors(scan, "bad.py"),
              (std::vector<std::string>{"parse error in bad.py", "parse error in worse.py"}));
    EXPECT_TRUE(log_has_line(scan.log, "E000001 | scanner_error | scanner | bad.py:2:5 | detail line")) << scan.log;
    EXPECT_TRUE(log_has_line(scan.log, "E000002 | scanner_error | scanner | worse.py:1:14 | detail line"))
        << scan.log;
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        "python.function_arguments good good.py:1:1 2",
        "python.function_lines good good.py:1:1 1",
    }));
}

TEST(PortableMetricsCli, CountersOfTheMetricsSnapshot) {
    TempDir tree;
    copy_fixture("python_errors", tree);
    const std::string snapshot = tree.path() + "/metrics.json";
    testing::run_varkle({"check", "--path", tree.path() + "/src", "--policy",
                         testing::source_path("policies/python-v1.json")},
                        testing::CliOptions{std::nullopt, {{"VARKLE_METRICS_FILE", snapshot}}});
    auto document = json::parse(read_file(snapshot));
    ASSERT_TRUE(document.ok()) << document.error();
    // Every file is analysed afresh; the two that do not parse add no statistics. good.py has 18 nodes, one
    // function and four body tokens (the reference policy finds duplicates, so tokens are gathered).
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"files", "3"}, {"syntax_nodes", "18"}, {"functions", "1"}, {"normalized_tokens", "4"},
        {"fact_cache_hits", "0"}, {"fact_cache_misses", "3"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(text_of(document->find(key)), value) << key;
}

TEST(PortableMetricsCli, TypeScriptMissingBraceAndTheImportTypeArgument) {
    const Scan scan = check_fixture("typescript_errors", "typescript");
    EXPECT_EQ(scan.status, 2);
    // The retry hides only the import type argument: the unrelated error of the second file still counts.
    EXPECT_EQ(scanner_errors(scan, "compat_broken.ts"),
              (std::vector<std::string>{"parse error in compat_broken.ts", "parse error in e5.ts"}));
    EXPECT_TRUE(log_has_line(scan.log, "E000002 | scanner_error | scanner | e5.ts:2:12 | detail line")) << scan.log;
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        "typescript.function_arguments load compat.ts:1:8 1",
        "typescript.function_lines load compat.ts:1:8 1",
    }));

    const Scan clean = check_fixture("typescript_errors", "typescript", {"compat.ts"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.errors, std::vector<std::string>{});
}

TEST(PortableMetricsCli, TsxGrammarOnlyForTsxFiles) {
    // A type assertion is TypeScript but not TSX; an element is TSX but not TypeScript.
    const Scan scan = check_fixture("typescript_grammars", "typescript");
    EXPECT_EQ(scanner_errors(scan, "cast_in.tsx"), std::vector<std::string>{"parse error in cast_in.tsx"});
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        "typescript.function_arguments <anonymous> cast.cts:1:21 1",
        "typescript.function_lines <anonymous> cast.cts:1:21 1",
        "typescript.function_arguments <anonymous> cast.mts:1:21 1",
        "typescript.function_lines <anonymous> cast.mts:1:21 1",
        "typescript.function_arguments <anonymous> cast.ts:1:21 1",
        "typescript.function_lines <anonymous> cast.ts:1:21 1",
        "typescript.function_arguments <anonymous> view.tsx:1:21 1",
        "typescript.function_lines <anonymous> view.tsx:1:21 1",
    }));
}

}  // namespace
}  // namespace varkle
