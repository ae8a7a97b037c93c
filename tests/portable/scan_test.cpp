// The whole Python and TypeScript scan in process: rules switched off, inclusive maximums, required detectors,
// merging in file order, and reports that do not depend on the number of threads.

#include <gtest/gtest.h>

#include <algorithm>

#include "parallel/ordered_map.hpp"
#include "report/json_report.hpp"
#include "portable_fixture.hpp"

namespace varkle {
namespace {

using portable_test::Corpus;
using portable_test::error_lines;
using portable_test::measurement_lines;

// Removes every copy of the id from the active list; an id that is not there leaves the list
// unchanged.
void disable(policy::Policy& policy, const std::string& rule) {
    auto& active = policy.resolved.active_rule_ids;
    active.erase(std::remove(active.begin(), active.end(), rule), active.end());
}

// Gives comma-separated names a0 to a(count-1): 3 yields "a0, a1, a2" and 0 an empty list.
std::string parameters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i == 0 ? "a" : ", a") + std::to_string(i);
    return text;
}

TEST(PortableScan, MaximumIsInclusiveAndDisabledRulesRecordNothing) {
    // Files are given b.py first, yet the expected lines list a.py before b.py within
    // function_arguments, with the class lines after both.
    Corpus corpus("python", {{"b.py", "def eight(" + parameters(8) + "):\n    pass\n"},
                             {"a.py", "def seven(" + parameters(7) + "):\n    pass\n\nclass Empty:\n    pass\n"}});
    disable(corpus.captured().input.policy, "python.function_lines");
    disable(corpus.captured().input.policy, "python.class_methods");
    const report::Report report = corpus.scan();
    EXPECT_EQ(measurement_lines(report), (std::vector<std::string>{
        "python.function_arguments seven a.py:1:1 7",
        "python.function_arguments eight b.py:1:1 8",
        "python.class_fields Empty a.py:4:1 0",
        "python.class_method_lines Empty a.py:4:1 0",
    }));
    // eight is the only finding, so seven arguments are still within the maximum. The disabled
    // function_lines and class_methods appear nowhere.
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].symbol, "eight");
}

TEST(PortableScan, RequiredDetectorWithoutImplementationIsAnErrorAndTheScanGoesOn) {
    // The outer error node of a broken declaration starts the file.
    Corpus corpus("typescript", {{"a.ts", "function f(a: number) { return a; }\n"},
                                 {"b.ts", "function g( {\n"},
                                 {"c.ts", "function h( {\n"}});
    auto& captured = corpus.captured();
    // Both the registry's implementation and the policy's mode are changed, making the rule
    // required and unimplemented.
    for (auto& rule : captured.registry.rules) {
        if (rule.id == "typescript.lazy_class") rule.implementation = "not_implemented";
    }
    captured.input.policy.rules.at("typescript.lazy_class").mode = policy::Mode::Required;
    const report::Report report = corpus.scan();
    // The detector error comes first, then one parse error per broken file in path order. a.ts is
    // still measured, while b.ts and c.ts add no measurements.
    EXPECT_EQ(error_lines(report), (std::vector<std::string>{
        "required detector not implemented: typescript.lazy_class",
        "parse error in b.ts @ b.ts:1:1",
        "parse error in c.ts @ c.ts:1:1",
    }));
    EXPECT_EQ(measurement_lines(report), (std::vector<std::string>{
        "typescript.function_arguments f a.ts:1:1 1",
        "typescript.function_lines f a.ts:1:1 1",
    }));
}

// A few hundred files of both grammars, some of them broken.
portable_test::Files generated_tree() {
    // Builds 300 files, each with class C<n> holding a field and i % 7 methods, plus an arrow
    // function. Files with i % 50 == 7 (7, 57, ..., 257) get a broken declaration, every third
    // file is .tsx, and the files spread over nine directories.
    portable_test::Files files;
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        std::string text = "export class C" + n + " {\n  f" + n + " = " + n + ";\n";
        for (int m = 0; m < i % 7; ++m) {
            text += "  m" + std::to_string(m) + "(" + parameters(m) + ") {\n    return this.f" + n + ";\n  }\n";
        }
        text += "}\nexport const g" + n + " = (x: number) => x * " + n + ";\n";
        if (i % 50 == 7) text += "function broken( {\n";
        files["dir" + std::to_string(i % 9) + "/file" + n + (i % 3 == 0 ? ".tsx" : ".ts")] = text;
    }
    return files;
}

std::string finished_report(const Corpus& corpus, std::size_t threads) {
    // The limit is reset to 0 before finishing, so no limit carries into the next scan.
    parallel::set_thread_limit(threads);
    report::Report report = corpus.scan();
    parallel::set_thread_limit(0);
    report.finish();
    return report::json_document(report);
}

TEST(PortableScan, ReportsAreTheSameOnOneAndOnEightThreads) {
    const Corpus corpus("typescript", generated_tree());
    const std::string one = finished_report(corpus, 1);
    // Finished documents are compared byte for byte, eight and two threads against one.
    EXPECT_EQ(finished_report(corpus, 8), one);
    EXPECT_EQ(finished_report(corpus, 2), one);
    // File 7 lands in dir7 (7 % 9) as .ts (7 % 3 is 1), and its parse error must appear.
    EXPECT_NE(one.find("parse error in dir7/file7.ts"), std::string::npos);
}

}  // namespace
}  // namespace varkle
