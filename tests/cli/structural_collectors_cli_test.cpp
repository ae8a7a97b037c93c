// `varkle check` with the built-in structural collectors over a small Python tree: the measurements of the
// function-risk rules as the JSON report records them.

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

TEST(StructuralCollectorsCli, FunctionRiskRulesOfAPythonTree) {
    TempDir tree;
    tree.write("app.py",
               "def _helper[T](x):\n    if x and x:\n        return x\n\n"
               "def run(y):\n    return y\n");
    testing::init_git_work_tree(tree.path());
    const auto run = testing::run_varkle({"check", "--path", tree.path(), "--policy",
                                          testing::source_path("policies/python-v1.json"), "--format", "json"});
    const json::Value document = testing::json_document(run.out);
    EXPECT_EQ(json_text(document.find("errors")), "[]") << run.err;
    std::vector<std::string> lines;
    for (const auto& m : *json_field(document, "measurements").array_items()) {
        const std::string rule = json_text(m.find("rule_id"));
        if (rule.find("crap") == std::string::npos && rule.find("unused") == std::string::npos) continue;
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

}  // namespace
}  // namespace varkle
