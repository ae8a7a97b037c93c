// Data clumps and repeated dispatch through the built program: the JSON measurements of both rules, and the
// data clumps budget error, which fails the run while the later families still report.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

using testing::TempDir;

const char* const CORPUS =
    "pub struct Point3 { x: f64, y: f64, z: f64 }\n"
    "pub struct Particle { mass: f64, x: f64, y: f64, z: f64 }\n"
    "pub fn move_to(x: f64, y: f64, z: f64) {}\n"
    "pub enum Shape { Circle, Square, Triangle, Hexagon }\n"
    "fn area(s: Shape) -> u8 { match s { Shape::Circle => 1, Shape::Square => 2, Shape::Triangle => 3, _ => 4 } }\n";

// Status, the raw errors array, and the measurements of the two rules as comparable text.
struct CheckRun {
    int status = 0;
    std::string errors;
    std::vector<std::string> measurements;  // "rule_id {measurement without rule_id}" of the two rules
};

// Builds a one-file crate, swaps the shipped policy's subset budget for `budget` and runs `check`
// with JSON output.
CheckRun check(std::uint64_t budget) {
    TempDir tree;
    tree.write("Cargo.toml", "[package]\nname = \"clumps\"\n");
    tree.write("src/lib.rs", CORPUS);
    testing::init_git_work_tree(tree.path());
    std::string policy = testing::read_text(testing::source_path("policies/rust-v1.json"));
    // The exact text of the shipped policy, spacing included. If it is not found, the helper
    // throws rather than running with the default budget.
    const std::string limit = "\"maximum_group_combinations\": 100000";
    const auto at = policy.find(limit);
    if (at == std::string::npos) throw std::runtime_error("reference policy without the subset budget");
    // Only the first occurrence is replaced.
    policy.replace(at, limit.size(), "\"maximum_group_combinations\": " + std::to_string(budget));
    const std::string policy_path = tree.write("policy.json", policy);

    const auto run = testing::run_varkle(
        {"check", "--path", tree.path(), "--policy", policy_path, "--format", "json"});
    CheckRun result;
    result.status = run.status;
    const json::Value document = testing::json_document(run.out);
    result.errors = testing::json_text(document.find("errors"));
    // `auto m` copies each element, so erasing its `rule_id` leaves `document` unchanged.
    for (auto m : *testing::json_field(document, "measurements").array_items()) {
        const std::string rule = testing::json_text(m.find("rule_id"));
        if (rule != "rust.data_clumps" && rule != "rust.repeated_dispatch") continue;
        // With `rule_id` moved to the front as plain text, the remaining members are compared as
        // json_text writes them, in the alphabetical order the expected strings use.
        m.object_items()->erase("rule_id");
        result.measurements.push_back(rule + " " + testing::json_text(&m));
    }
    return result;
}

// One clump: 3 declarations sharing the same 3 slots, located at Point3 with the other two as
// related.
const std::string CLUMP =
    R"(rust.data_clumps {"evaluation":{"matched":true,"observed":{"declarations":3,"slots":3}},)"
    R"("evidence":{"slots":[["x","f64"],["y","f64"],["z","f64"]],)"
    R"("supporting_symbols":["src/lib.rs::Point3","src/lib.rs::Particle","src/lib.rs::move_to"],)"
    R"("type_interpretation":"exact_syntax"},"location":{"column":12,"line":1,"path":"src/lib.rs"},)"
    R"("related_locations":[{"column":12,"line":2,"path":"src/lib.rs"},{"column":8,"line":3,"path":"src/lib.rs"}],)"
    R"("related_symbols":["src/lib.rs::Particle","src/lib.rs::move_to"],"symbol":"src/lib.rs::Point3"})";
// One callable (`area`) against a minimum of 4 arms does not match, so this measurement reports
// but never fails the run.
const std::string DISPATCH =
    R"(rust.repeated_dispatch {"evaluation":{"matched":false,"observed":1},)"
    R"("evidence":{"callables":["src/lib.rs::area"],"minimum_arms":4,)"
    R"("scope":"resolved_local_enum_variant_patterns_not_scrutinee_type_inference"},)"
    R"("location":{"column":4,"line":5,"path":"src/lib.rs"},"related_locations":[],"related_symbols":[],)"
    R"("symbol":"src/lib.rs::Shape"})";

TEST(DataClumpsCli, MeasurementsOfBothRules) {
    // A budget of 6 group combinations lets the clump search finish, so the run passes with both
    // measurements.
    const CheckRun run = check(6);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "[]");
    EXPECT_EQ(run.measurements, (std::vector<std::string>{CLUMP, DISPATCH}));
}

TEST(DataClumpsCli, BudgetExhaustionFailsTheRunWithoutClumps) {
    // One fewer combination exhausts the budget: the run fails with status 2 and drops the clump
    // measurement, while repeated dispatch is still reported.
    const CheckRun run = check(5);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, R"(["maximum_group_combinations budget exceeded"])");
    EXPECT_EQ(run.measurements, std::vector<std::string>{DISPATCH});
}

}  // namespace
}  // namespace varkle
