// The pattern rules of the Python and TypeScript packs through the built program: whole measurement objects as
// the JSON report writes them, the data-clump group budget as a global error and the pair budget of the
// duplicate rule as an error of that rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// One run of the built program. The errors stay as the raw JSON text of the report, so a test
// compares the whole array at once, for example "[]" for no errors.
struct Scan {
    int status = 0;
    std::string errors;                     // the report's "errors" member as written
    std::vector<std::string> measurements;  // the measurements of the asked rules as written, in report order
};

// A tree of the named fixture folder's files.
void write_fixture(const TempDir& tree, const std::string& name) {
    // Each fixture file lands under src/ because check scans only tree/src. The iteration order
    // does not matter, since every file is written before the program runs.
    for (const auto& entry : fs::directory_iterator(testing::source_path("tests/fixtures/portable/" + name))) {
        tree.write("src/" + entry.path().filename().string(), testing::read_text(entry.path().string()));
    }
}

// The reference policy of the language with one of its analysis budgets replaced.
std::string policy_with_limit(const TempDir& tree, const std::string& language, const std::string& limit,
                              std::uint64_t value) {
    // Reads the reference policy as text and rewrites the digit run after the first "limit": key.
    // For example, with "maximum_pairs": 5000, and value 2, at + key.size() points at the 5 and
    // digits points at the comma. The 4-character run is then replaced by "2". Only the first
    // occurrence of the key changes.
    std::string policy = testing::read_text(testing::source_path("policies/" + language + "-v1.json"));
    const std::string key = "\"" + limit + "\": ";
    const auto at = policy.find(key);
    // A missing key throws, so the test fails instead of silently running with the reference
    // budget.
    if (at == std::string::npos) throw std::runtime_error("reference policy without " + limit);
    const auto digits = policy.find_first_not_of("0123456789", at + key.size());
    policy.replace(at + key.size(), digits - at - key.size(), std::to_string(value));
    // policy.json is written beside src, not inside it, so the scan does not read it as a source
    // file. The returned path becomes the --policy argument.
    return tree.write("policy.json", policy);
}

// An empty policy means the language's reference policy. Each check runs the program once and
// reads stdout as the JSON report.
Scan check(const TempDir& tree, const std::string& language, const std::vector<std::string>& rules,
           const std::string& policy = "") {
    // A Git work tree without commits: the history rules of the reference policy then measure nothing.
    testing::init_git_work_tree(tree.path() + "/src");
    // No --log file is asked for here. These tests read only the report's errors and measurements.
    const auto run = testing::run_varkle(
        {"check", "--path", tree.path() + "/src", "--policy",
         policy.empty() ? testing::source_path("policies/" + language + "-v1.json") : policy, "--format", "json"});
    Scan scan;
    scan.status = run.status;
    scan.errors = testing::json_member(run.out, "errors");
    const std::string measurements = testing::json_member(run.out, "measurements");
    // Walks the measurements array by index. The first empty element text ends the walk.
    for (std::size_t i = 0;; ++i) {
        const std::string measurement = testing::json_element(measurements, i);
        if (measurement.empty()) break;
        // json_member gives the member as written, quotes included. That is why the rule is
        // compared against a quoted id; for example, "python" and "data_class" give
        // "\"python.data_class\"".
        const std::string rule = testing::json_member(measurement, "rule_id");
        // The outer loop keeps report order. The wanted rules only filter, and a rule named twice
        // would add its measurement twice.
        for (const std::string& wanted : rules) {
            if (rule == "\"" + language + "." + wanted + "\"") scan.measurements.push_back(measurement);
        }
    }
    return scan;
}

// Every call gets its own fresh TempDir, so fixtures never share a tree or a Git setup.
Scan check_fixture(const std::string& name, const std::string& language, const std::vector<std::string>& rules) {
    TempDir tree;
    write_fixture(tree, name);
    return check(tree, language, rules);
}

// Expects report order to group the measurements by class: both rules for Point come before both
// rules for Marker.
TEST(PortablePatternsCli, DataClassAndLazyClassInterleavedClassByClass) {
    // Point: two fields, a constructor and an accessor, so no operation. Marker: nothing at all.
    const Scan scan = check_fixture("class_patterns", "python", {"data_class", "lazy_class"});
    EXPECT_EQ(scan.status, 0);
    // Point has fields 2 and operations 0, so it is a data class. Marker, with no fields,
    // functions or lines, is only a lazy class.
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        R"({"rule_id":"python.data_class","symbol":"Point","location":{"path":"shapes.py","line":1,"column":1},)"
        R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":{"fields":2,"operations":0},)"
        R"("matched":true},"evidence":{"accessor_definition":"strict_source_shape","constructors_excluded":true}})",
        R"({"rule_id":"python.lazy_class","symbol":"Point","location":{"path":"shapes.py","line":1,"column":1},)"
        R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":{"fields":2,"functions":2,)"
        R"("lines":3},"matched":false},"evidence":{"scope":"source_authored_class_members"}})",
        R"({"rule_id":"python.data_class","symbol":"Marker","location":{"path":"shapes.py","line":10,"column":1},)"
        R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":{"fields":0,"operations":0},)"
        R"("matched":false},"evidence":{"accessor_definition":"strict_source_shape","constructors_excluded":true}})",
        R"({"rule_id":"python.lazy_class","symbol":"Marker","location":{"path":"shapes.py","line":10,"column":1},)"
        R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":{"fields":0,"functions":0,)"
        R"("lines":0},"matched":true},"evidence":{"scope":"source_authored_class_members"}})",
    }));
}

// A function of 20 code lines after `comments` comment-only lines.
std::string commented_function(const std::string& name, int comments) {
    std::string text = "def " + name + "():\n";
    for (int i = 0; i < comments; ++i) text += "    # note " + std::to_string(i) + "\n";
    for (int i = 0; i < 20; ++i) text += "    a" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    return text + "\n\n";
}

// The denominator is comment plus code lines, 9 + 20 = 29. The def line counts as neither.
TEST(PortablePatternsCli, CommentShareAtTheThresholdAndOneCommentBelow) {
    TempDir tree;
    // 100 × 9 >= 30 × 29 matches; 100 × 8 < 30 × 28 does not.
    tree.write("src/notes.py", commented_function("enough", 9) + commented_function("short", 8));
    const Scan scan = check(tree, "python", {"comment_share"});
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        R"({"rule_id":"python.comment_share","symbol":"enough","location":{"path":"notes.py","line":1,"column":1},)"
        R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":{"code_lines":20,)"
        R"("comment_lines":9},"matched":true},"evidence":{"denominator":29,"documentation_strings":"excluded"}})",
        R"({"rule_id":"python.comment_share","symbol":"short","location":{"path":"notes.py","line":33,"column":1},)"
        R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":{"code_lines":20,)"
        R"("comment_lines":8},"matched":false},"evidence":{"denominator":28,"documentation_strings":"excluded"}})",
    }));
}

// empty() has an empty body and gets no comment_share measurement at all.
TEST(PortablePatternsCli, TypeScriptCommentAfterAClosingBraceAndNoMeasurementForAnEmptyFunction) {
    TempDir tree;
    tree.write("src/closing.ts",
               "function empty() {}\n"
               "function closing(a: number) {\n"
               "  if (a) {\n"
               "    return 1;\n"
               "  } // c\n"
               "  return 2;\n"
               "}\n");
    const Scan scan = check(tree, "typescript", {"comment_share"});
    // closing's four body lines are observed as 3 code lines and 1 comment line, with denominator
    // 4, and the rule does not match.
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        R"({"rule_id":"typescript.comment_share","symbol":"closing","location":{"path":"closing.ts","line":2,)"
        R"("column":1},"related_symbols":[],"related_locations":[],"evaluation":{"observed":{"code_lines":3,)"
        R"("comment_lines":1},"matched":false},"evidence":{"denominator":4,"documentation_strings":"excluded"}})",
    }));
}

// move, place (with self) and scale share x, y and z; scale's fourth slot adds three groups of one supporter.
const std::string PYTHON_CLUMP =
    R"({"rule_id":"python.data_clumps","symbol":"move","location":{"path":"geometry.py","line":1,"column":1},)"
    R"("related_symbols":["place","scale"],"related_locations":[{"path":"geometry.py","line":6,"column":5},)"
    R"({"path":"geometry.py","line":10,"column":1}],"evaluation":{"observed":{"declarations":3,"slots":3},)"
    R"("matched":true},"evidence":{"slots":[["x","float"],["y","float"],["z","float"]],)"
    R"("supporting_symbols":["move","place","scale"],"type_interpretation":"exact_authored_syntax"}})";

// The same tree is checked twice, once at the budget and once one below it.
TEST(PortablePatternsCli, DataClumpOfThreeFunctionsWithinAndOverTheGroupBudget) {
    TempDir tree;
    write_fixture(tree, "clumps_python");
    // The tree needs 1 + 1 + 4 groups.
    const Scan within = check(tree, "python", {"data_clumps"},
                              policy_with_limit(tree, "python", "maximum_group_combinations", 6));
    // At a budget of 6, exactly the 6 groups needed, the run succeeds with no errors.
    EXPECT_EQ(within.status, 0);
    EXPECT_EQ(within.errors, "[]");
    EXPECT_EQ(within.measurements, std::vector<std::string>{PYTHON_CLUMP});

    const Scan over = check(tree, "python", {"data_clumps"},
                            policy_with_limit(tree, "python", "maximum_group_combinations", 5));
    // One group over the budget turns into a global error. The exit status is 2 and no data_clumps
    // measurement is written.
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.errors, R"(["maximum_group_combinations budget exceeded"])");
    EXPECT_EQ(over.measurements, std::vector<std::string>{});
}

TEST(PortablePatternsCli, TypeScriptSlotTypesAsTheGrammarGivesThem) {
    // The type annotation node holds its colon; an optional parameter's slot is its name without the mark.
    const Scan scan = check_fixture("clumps_typescript", "typescript", {"data_clumps"});
    // The slot types keep the annotation's colon, as in ":number".
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        R"({"rule_id":"typescript.data_clumps","symbol":"move","location":{"path":"geometry.ts","line":1,)"
        R"("column":8},"related_symbols":["place","shift"],"related_locations":[{"path":"geometry.ts","line":2,)"
        R"("column":8},{"path":"geometry.ts","line":3,"column":8}],"evaluation":{"observed":{"declarations":3,)"
        R"("slots":3},"matched":true},"evidence":{"slots":[["x",":number"],["y",":number"],["z",":number"]],)"
        R"("supporting_symbols":["move","place","shift"],"type_interpretation":"exact_authored_syntax"}})",
    }));
}

// The summing body has 20 tokens, the reference minimum, so 17 windows.
TEST(PortablePatternsCli, DuplicatePairReportedAtTheSmallerSymbolBeforeThePath) {
    // alpha in b.py is reported with zeta in a.py as the related symbol. The smaller symbol wins
    // even though its path sorts later.
    const Scan scan = check_fixture("duplicates_two_files", "python", {"duplicate_functions"});
    EXPECT_EQ(scan.status, 0);
    EXPECT_EQ(scan.measurements, (std::vector<std::string>{
        R"({"rule_id":"python.duplicate_functions","symbol":"alpha","location":{"path":"b.py","line":4,)"
        R"("column":1},"related_symbols":["zeta"],"related_locations":[{"path":"a.py","line":1,"column":1}],)"
        R"("evaluation":{"observed":{"intersection":17,"union":17},"matched":true},)"
        R"("evidence":{"normalization":"tree_sitter_tokens_v1_not_semantic_equivalence",)"
        R"("other_location":{"column":1,"line":1,"path":"a.py"},"token_counts":[20,20]}})",
    }));
}

// VARKLE_METRICS_FILE names the snapshot file. The report format and the exit status are not
// checked here, only the snapshot counters.
TEST(PortablePatternsCli, TheJoinCountsIntoTheMetricsSnapshot) {
    TempDir tree;
    write_fixture(tree, "duplicates_two_files");
    const std::string snapshot = tree.path() + "/metrics.json";
    testing::run_varkle({"check", "--path", tree.path() + "/src", "--policy",
                         testing::source_path("policies/python-v1.json")},
                        testing::CliOptions{std::nullopt, {{"VARKLE_METRICS_FILE", snapshot}}});
    const std::string metrics = testing::read_text(snapshot);
    // Two fingerprints, one charged comparison and one matching pair for the single duplicated
    // body.
    EXPECT_EQ(testing::json_member(metrics, "eligible_fingerprints"), "2") << metrics;
    EXPECT_EQ(testing::json_member(metrics, "exact_comparisons_charged"), "1") << metrics;
    EXPECT_EQ(testing::json_member(metrics, "matching_pairs"), "1") << metrics;
}

// Builds the expected duplicate measurement for a pair in copies.py, byte for byte as the report
// writes it. The first symbol is the location; the second is both the related location and the
// evidence's other_location, whose keys come in column, line, path order.
std::string duplicate(const std::string& first, int first_line, const std::string& second, int second_line) {
    return R"({"rule_id":"python.duplicate_functions","symbol":")" + first +
           R"(","location":{"path":"copies.py","line":)" + std::to_string(first_line) +
           R"(,"column":1},"related_symbols":[")" + second + R"("],"related_locations":[{"path":"copies.py","line":)" +
           std::to_string(second_line) +
           R"(,"column":1}],"evaluation":{"observed":{"intersection":17,"union":17},"matched":true},)"
           R"("evidence":{"normalization":"tree_sitter_tokens_v1_not_semantic_equivalence",)"
           R"("other_location":{"column":1,"line":)" +
           std::to_string(second_line) + R"(,"path":"copies.py"},"token_counts":[20,20]}})";
}

TEST(PortablePatternsCli, ThreeCopiesOverAndWithinThePairBudget) {
    TempDir tree;
    write_fixture(tree, "duplicates_three_copies");
    // The second copy is compared with the first, the third with both: three exact comparisons.
    const Scan over =
        check(tree, "python", {"duplicate_functions"}, policy_with_limit(tree, "python", "maximum_pairs", 2));
    // Three charged comparisons against a limit of 2 become an error of the rule itself. The exit
    // status is 2 and none of the pairs is reported.
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.errors, R"(["rule python.duplicate_functions: maximum_pairs budget exceeded: charged 3 exact )"
                           R"(comparisons; policy limit is 2"])");
    EXPECT_EQ(over.measurements, std::vector<std::string>{});

    const Scan within =
        check(tree, "python", {"duplicate_functions"}, policy_with_limit(tree, "python", "maximum_pairs", 3));
    // With a limit of 3 the run charges exactly 3 and succeeds, so reaching the limit is not over
    // it.
    EXPECT_EQ(within.status, 0);
    EXPECT_EQ(within.errors, "[]");
    // In the join's order (first-second, first-third, second-third), each at its smaller symbol.
    EXPECT_EQ(within.measurements, (std::vector<std::string>{
        duplicate("first", 1, "second", 9),
        duplicate("first", 1, "third", 17),
        duplicate("second", 9, "third", 17),
    }));
}

}  // namespace
}  // namespace varkle
