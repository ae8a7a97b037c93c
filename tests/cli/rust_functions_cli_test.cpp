// The callable pass through the built program: owners found through imports, globs and aliases, impl and
// nested function symbols, the per-callable and per-type metrics, and line counts that do not depend on the
// line ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

namespace fs = std::filesystem;
using testing::json_field;
using testing::json_located;
using testing::json_member;
using testing::json_text;
using testing::TempDir;

// The size rules that check() keeps. Measurements of every other rule in the same run, such as
// rust.primitive_slots or rust.function_crap, are dropped, so a test's expected list names only
// these. The kept lines follow the report's order, not the order of this list.
const std::vector<std::string> SIZE_RULES = {
    "rust.type_fields",    "rust.enum_variants",     "rust.trait_functions",      "rust.type_functions",
    "rust.type_function_lines", "rust.function_arguments", "rust.function_lines"};

struct Scan {
    // Exit status of the run; the tests expect 2 whenever the report lists errors.
    int status = 0;
    std::vector<std::string> errors;        // as the report lists them
    std::vector<std::string> measurements;  // "rule symbol path:line:column observed" of SIZE_RULES
    std::vector<std::string> findings;      // "rule symbol" of every finding
};

// Copies a fixture tree, turning every line feed into CR LF when asked.
void copy_fixture(const std::string& name, const TempDir& tree, bool crlf = false) {
    const fs::path root = testing::source_path("tests/fixtures/rust_functions/" + name);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Directories are not copied as entries; files under subdirectories keep their relative
        // path, such as src/model/inner.rs.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string text = buffer.str();
        if (crlf) {
            std::string converted;
            for (char c : text) {
                if (c == '\n') converted += '\r';
                converted += c;
            }
            text = converted;
        }
        // generic_string gives '/' separators, so the written path has the same form on every
        // platform.
        tree.write(fs::relative(entry.path(), root).generic_string(), text);
    }
}

// Runs `check` with the rust-v1 policy and JSON output on the tree. Extra environment variables go
// through the second CliOptions member, and the first is left empty. The report on stdout is
// parsed whatever the exit status, because a run that ends with status 2 still lists its errors
// and measurements.
Scan check(const TempDir& tree, const std::map<std::string, std::string>& environment = {}) {
    testing::init_git_work_tree(tree.path());
    auto run = testing::run_varkle({"check", "--path", tree.path(), "--policy",
                                    testing::source_path("policies/rust-v1.json"), "--format", "json"},
                                   testing::CliOptions{std::nullopt, environment});
    const json::Value document = testing::json_document(run.out);
    // Errors are copied in report order; the two lists after them are filled by the loops below.
    Scan scan{run.status, testing::json_texts(document, "errors"), {}};
    for (const auto& m : *json_field(document, "measurements").array_items()) {
        const std::string rule = json_text(m.find("rule_id"));
        if (std::find(SIZE_RULES.begin(), SIZE_RULES.end(), rule) == SIZE_RULES.end()) continue;
        // Builds the line as located text, then a space, then the observed value, for example
        // "rust.function_lines src/lib.rs::shapes::Shape::area src/shapes.rs:3:8 1".
        scan.measurements.push_back(json_located(m) + " " + json_text(json_field(m, "evaluation").find("observed")));
    }
    // Findings are not filtered by rule, so the tests pick out the rule they need by prefix.
    for (const auto& f : *json_field(document, "findings").array_items())
        scan.findings.push_back(json_text(f.find("rule_id")) + " " + json_text(f.find("symbol")));
    return scan;
}

// Each call gets a fresh TempDir, so the LF and CR LF runs of one fixture never share files.
Scan check_fixture(const std::string& name, bool crlf = false) {
    TempDir tree;
    copy_fixture(name, tree, crlf);
    return check(tree);
}

// Per-declaration metrics come first and the callables next, with the per-type totals last. Shape
// owns only area, whose body counts one line, so both type_functions and type_function_lines are
// 1.
TEST(RustFunctionsCli, WorkedRoadGivesTheSizeMetricsInOrder) {
    const Scan scan = check_fixture("road");
    EXPECT_EQ(scan.errors, std::vector<std::string>{});
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        "rust.enum_variants src/lib.rs::shapes::Shape src/shapes.rs:1:10 2",
        "rust.type_fields src/lib.rs::shapes::Shape::Circle src/shapes.rs:1:18 1",
        "rust.type_fields src/lib.rs::shapes::Shape::Square src/shapes.rs:1:31 1",
        "rust.function_arguments src/lib.rs::shapes::Shape::area src/shapes.rs:3:8 1",
        "rust.function_lines src/lib.rs::shapes::Shape::area src/shapes.rs:3:8 1",
        "rust.type_functions src/lib.rs::shapes::Shape src/shapes.rs:1:10 1",
        "rust.type_function_lines src/lib.rs::shapes::Shape src/shapes.rs:1:10 1",
    }));
}

TEST(RustFunctionsCli, OwnersThroughImportsGlobsAndAliasesWithEveryError) {
    const Scan scan = check_fixture("owners");
    // Errors give status 2, yet the callables are still measured below, with owners that cannot be
    // resolved kept under an impl(...) symbol.
    EXPECT_EQ(scan.status, 2);
    // The errors arrive sorted, so "ambiguous..." comes before "owner...", then "super...",
    // "unresolved..." and "unsupported...".
    EXPECT_EQ(scan.errors, (std::vector<std::string>{
        "ambiguous glob owner in src/lib.rs::both: Node",
        "owner resolution cycle/budget in src/lib.rs",
        "super escapes source root: src/lib.rs",
        "unresolved local impl owner in src/lib.rs: Self",
        "unresolved local impl owner in src/lib.rs: String",
        "unresolved local impl owner in src/lib.rs: T",
        "unresolved local impl owner in src/lib.rs: crate::model::Missing",
        "unresolved local impl owner in src/lib.rs::model::inner: Vec",
        "unsupported impl target in src/lib.rs: dyn Fn ()",
    }));
    // Keeps only two of the size rules; the line metrics of the same callables are left out of
    // this comparison.
    std::vector<std::string> arguments;
    for (const auto& line : scan.measurements)
        if (line.rfind("rust.function_arguments ", 0) == 0 || line.rfind("rust.type_functions ", 0) == 0)
            arguments.push_back(line);
    EXPECT_EQ(arguments, (std::vector<std::string>{
        "rust.function_arguments src/lib.rs::model::Node::through_module_import src/lib.rs:15:8 1",
        "rust.function_arguments src/lib.rs::model::Node::through_renamed_import src/lib.rs:18:8 1",
        "rust.function_arguments src/lib.rs::model::Node::through_alias src/lib.rs:21:8 1",
        "rust.function_arguments src/lib.rs::impl(Bytes)::alias_of_array src/lib.rs:24:8 1",
        "rust.function_arguments src/lib.rs::impl(A)::alias_loop src/lib.rs:27:8 1",
        "rust.function_arguments src/lib.rs::impl(Self)::self_target src/lib.rs:30:8 1",
        "rust.function_arguments src/lib.rs::impl(String)::bare_string src/lib.rs:33:8 1",
        "rust.function_arguments src/lib.rs::impl(HashMap)::imported_external src/lib.rs:36:8 1",
        "rust.function_arguments src/lib.rs::impl(:: std :: string :: String)::leading_colons src/lib.rs:39:8 1",
        "rust.function_arguments src/lib.rs::impl(super :: Up)::escapes src/lib.rs:42:8 1",
        "rust.function_arguments src/lib.rs::impl(T)[Show]::blanket src/lib.rs:45:8 1",
        "rust.function_arguments src/lib.rs::impl(dyn Fn ())[Show]::object src/lib.rs:48:8 1",
        "rust.function_arguments src/lib.rs::both::impl(Node)::ambiguous src/both.rs:5:8 1",
        "rust.function_arguments src/lib.rs::model::Node::exact src/model.rs:7:8 1",
        "rust.function_arguments src/lib.rs::model::Edge::imported_from_parent src/model/inner.rs:5:8 1",
        "rust.function_arguments src/lib.rs::util::Helper::through_glob src/model/inner.rs:8:8 1",
        "rust.function_arguments src/lib.rs::model::inner::impl(u8)::primitive_beside_glob src/model/inner.rs:11:8 1",
        "rust.function_arguments src/lib.rs::model::inner::impl(Vec < T >)[Show]::generic_external "
        "src/model/inner.rs:14:8 1",
        "rust.type_functions src/lib.rs::model::Edge src/model.rs:4:12 1",
        "rust.type_functions src/lib.rs::model::Node src/model.rs:3:12 4",
        "rust.type_functions src/lib.rs::util::Helper src/util.rs:1:12 1",
        "rust.type_functions src/lib.rs::util::Node src/util.rs:2:12 0",
    }));
}

TEST(RustFunctionsCli, ALocalTypeNamedLikeAnImportKeepsItsImpls) {
    // `use thiserror::Error;` beside `enum Error`, and a cfg'd import beside a cfg'd struct of the same name.
    const Scan scan = check_fixture("local_over_import");
    EXPECT_EQ(scan.errors, std::vector<std::string>{});
    // Error keeps both of its impl functions although an imported name of the same spelling sits
    // beside it.
    std::vector<std::string> owned;
    for (const auto& line : scan.measurements)
        if (line.rfind("rust.type_functions ", 0) == 0) owned.push_back(line);
    EXPECT_EQ(owned, (std::vector<std::string>{
                         "rust.type_functions src/lib.rs::Error src/lib.rs:4:10 2",
                         "rust.type_functions src/lib.rs::ffi::iovec src/ffi.rs:5:12 1",
                     }));
    // Only iovec, with a single function, yields a lazy_class finding; Error, with two, gives
    // none.
    std::vector<std::string> lazy;
    for (const auto& finding : scan.findings)
        if (finding.rfind("rust.lazy_class ", 0) == 0) lazy.push_back(finding);
    EXPECT_EQ(lazy, std::vector<std::string>{"rust.lazy_class src/lib.rs::ffi::iovec"});
}

TEST(RustFunctionsCli, ImplAndNestedSymbolsWithLineCountsAlikeForCrLf) {
    // One list serves both the LF and the CR LF runs, so a '\r' must change neither a column nor a
    // line count. describe, the trait function with a body, gets a line count, while show gets
    // only its argument count. Node::new takes no receiver and counts 0 arguments. Node's totals
    // count new and Node[Show]::show, 1 + 1 lines, but not the impl on & Node.
    const std::vector<std::string> expected = {
        "rust.type_fields src/lib.rs::Node src/lib.rs:1:12 0",
        "rust.trait_functions src/lib.rs::Show src/lib.rs:2:11 2",
        "rust.function_arguments src/lib.rs::Show::show src/lib.rs:3:8 2",
        "rust.function_arguments src/lib.rs::Show::describe src/lib.rs:4:8 1",
        "rust.function_lines src/lib.rs::Show::describe src/lib.rs:4:8 1",
        "rust.function_arguments src/lib.rs::Node::new src/lib.rs:10:12 0",
        "rust.function_lines src/lib.rs::Node::new src/lib.rs:10:12 1",
        "rust.function_arguments src/lib.rs::Node[Show]::show src/lib.rs:15:8 2",
        "rust.function_lines src/lib.rs::Node[Show]::show src/lib.rs:15:8 1",
        "rust.function_arguments src/lib.rs::impl(& Node)[Show]::show src/lib.rs:22:8 2",
        "rust.function_lines src/lib.rs::impl(& Node)[Show]::show src/lib.rs:22:8 0",
        "rust.function_arguments src/lib.rs::impl(char)[std :: fmt :: Display]::fmt src/lib.rs:25:8 2",
        "rust.function_lines src/lib.rs::impl(char)[std :: fmt :: Display]::fmt src/lib.rs:25:8 1",
        "rust.function_arguments src/lib.rs::outer src/lib.rs:29:8 2",
        // The comment-only and blank lines of the body are not code; the nested functions are.
        "rust.function_lines src/lib.rs::outer src/lib.rs:29:8 9",
        // Nested symbols carry the name's line and its character column counted from 0.
        "rust.function_arguments src/lib.rs::outer::helper@32:7 src/lib.rs:32:8 1",
        "rust.function_lines src/lib.rs::outer::helper@32:7 src/lib.rs:32:8 2",
        "rust.function_arguments src/lib.rs::outer::helper@32:7::deep@33:11 src/lib.rs:33:12 0",
        "rust.function_lines src/lib.rs::outer::helper@32:7::deep@33:11 src/lib.rs:33:12 0",
        "rust.function_arguments src/lib.rs::outer::late@39:15 src/lib.rs:39:16 0",
        "rust.function_lines src/lib.rs::outer::late@39:15 src/lib.rs:39:16 0",
        "rust.type_functions src/lib.rs::Node src/lib.rs:1:12 2",
        "rust.type_function_lines src/lib.rs::Node src/lib.rs:1:12 2",
    };
    const Scan lf = check_fixture("symbols");
    EXPECT_EQ(lf.errors, std::vector<std::string>{});
    EXPECT_EQ(lf.measurements, expected);
    // The second copy turns every line feed into CR LF before the same check.
    const Scan crlf = check_fixture("symbols", true);
    EXPECT_EQ(crlf.errors, std::vector<std::string>{});
    EXPECT_EQ(crlf.measurements, expected);
}

TEST(RustFunctionsCli, FunctionsCounterCountsEveryCallableOnce) {
    TempDir tree;
    copy_fixture("symbols", tree);
    // The snapshot goes to a separate directory, so it is never written into the tree being
    // scanned.
    TempDir out;
    const std::string metrics = out.path() + "/metrics.json";
    // Two trait functions, three impl functions, one inherent function, outer and its three nested functions.
    const Scan scan = check(tree, {{"VARKLE_METRICS_FILE", metrics}});
    EXPECT_EQ(scan.errors, std::vector<std::string>{});
    // The member is compared as text, and the whole snapshot is printed if the comparison fails.
    EXPECT_EQ(json_member(testing::read_text(metrics), "functions"), "10") << testing::read_text(metrics);
}

}  // namespace
}  // namespace varkle
