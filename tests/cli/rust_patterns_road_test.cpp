// The Rust road of one small corpus through the built program: the size metrics, then the pattern families in
// their fixed order, then the built-in collectors: fourteen measurements and two findings.

#include <gtest/gtest.h>

#include "support/cli.hpp"
#include "support/shapes_crate.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

using testing::json_field;
using testing::json_located;
using testing::json_text;
using testing::TempDir;

TEST(RustPatternsRoad, ShapesCorpusGivesFourteenMeasurementsAndTwoFindings) {
    TempDir tree;
    // The crate is written straight into the temporary tree for the scan.
    testing::write_shapes_crate(tree, "");
    TempDir out;
    // The counter snapshot goes outside the scanned tree.
    const std::string metrics = out.path() + "/metrics.json";
    const auto run = testing::run_varkle({"check", "--path", tree.path(), "--policy",
                                          testing::source_path("policies/rust-v1.json"), "--format", "json"},
                                         testing::CliOptions{std::nullopt, {{"VARKLE_METRICS_FILE", metrics}}});
    // Two findings are reported, yet the status is 0: findings alone do not make the run fail.
    EXPECT_EQ(run.status, 0) << run.err;
    const json::Value document = testing::json_document(run.out);
    // The errors member is compared as its JSON text, an empty array.
    EXPECT_EQ(json_text(document.find("errors")), "[]");

    std::vector<std::string> lines;
    for (const auto& m : *json_field(document, "measurements").array_items()) {
        // Each line joins the located text, the whole evaluation object and the evidence object,
        // each as JSON text.
        lines.push_back(json_located(m) + " " + json_text(m.find("evaluation")) + " " + json_text(m.find("evidence")));
    }
    const std::string source = R"({"scope":"source_authored"})";
    // Order: the seven size metrics, then primitive_slots, data_class, lazy_class,
    // forwarding_share and comment_share, then the collector's function_crap. function_crap names
    // its symbol by file with a dot, "src/shapes.rs::Shape.area", not by module path. Its
    // numerator follows complexity 3 and coverage 0: 3² × (1 − 0)³ + 3 = 12. data_class takes the
    // larger field count of Circle and Square, both 1.
    EXPECT_EQ(lines, (std::vector<std::string>{
        "rust.enum_variants src/lib.rs::shapes::Shape src/shapes.rs:1:10 {\"matched\":false,\"observed\":2} " + source,
        "rust.type_fields src/lib.rs::shapes::Shape::Circle src/shapes.rs:1:18 {\"matched\":false,\"observed\":1} " +
            source,
        "rust.type_fields src/lib.rs::shapes::Shape::Square src/shapes.rs:1:31 {\"matched\":false,\"observed\":1} " +
            source,
        "rust.function_arguments src/lib.rs::shapes::Shape::area src/shapes.rs:3:8 {\"matched\":false,\"observed\":1} " +
            source,
        "rust.function_lines src/lib.rs::shapes::Shape::area src/shapes.rs:3:8 {\"matched\":false,\"observed\":1} " +
            source,
        "rust.type_functions src/lib.rs::shapes::Shape src/shapes.rs:1:10 {\"matched\":false,\"observed\":1} " + source,
        "rust.type_function_lines src/lib.rs::shapes::Shape src/shapes.rs:1:10 {\"matched\":false,\"observed\":1} " +
            source,
        "rust.primitive_slots src/lib.rs::shapes::Shape::Circle src/shapes.rs:1:18 "
        R"({"matched":false,"observed":{"raw":1,"total":1}} )"
        R"({"type_interpretation":"spelled_syntax_not_alias_or_type_resolution"})",
        "rust.primitive_slots src/lib.rs::shapes::Shape::Square src/shapes.rs:1:31 "
        R"({"matched":false,"observed":{"raw":1,"total":1}} )"
        R"({"type_interpretation":"spelled_syntax_not_alias_or_type_resolution"})",
        "rust.data_class src/lib.rs::shapes::Shape src/shapes.rs:1:10 "
        R"({"matched":false,"observed":{"fields":1,"operations":1}} )"
        R"({"accessor_definition":"strict_source_shape","enum_fields":"maximum_per_variant"})",
        "rust.lazy_class src/lib.rs::shapes::Shape src/shapes.rs:1:10 "
        R"({"matched":true,"observed":{"fields":1,"functions":1,"lines":1}} {"scope":"source_authored_members"})",
        "rust.forwarding_share src/lib.rs::shapes::Shape src/shapes.rs:1:10 "
        R"({"matched":false,"observed":{"forwarding":0,"methods":1}} {"resolved_type_equivalence":"not_checked"})",
        "rust.comment_share src/lib.rs::shapes::Shape::area src/shapes.rs:3:8 "
        R"({"matched":false,"observed":{"code_lines":1,"comment_lines":0}} {"denominator":1,"doc_comments":"excluded"})",
        // One match with two arms: complexity 3.
        "rust.function_crap src/shapes.rs::Shape.area src/shapes.rs:3:8 "
        R"({"matched":true,"observed":{"denominator":1,"numerator":12}} )"
        R"({"provider_evidence":{"collector":"authored_zero_coverage_crap_upper_bound_v1",)"
        R"("coverage_assumption_percent":0,"cyclomatic_complexity":3,)"
        R"("interpretation":"conservative upper bound when no complete coverage artifact is supplied"},)"
        R"("provider_ref":0})",
    }));

    // Both measurements with matched true become findings, in the same order as the measurements
    // list.
    const auto& findings = *json_field(document, "findings").array_items();
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(json_text(findings[0].find("rule_id")), "rust.lazy_class");
    EXPECT_EQ(json_text(findings[0].find("symbol")), "src/lib.rs::shapes::Shape");
    // The lazy_class finding has the status "indicator".
    EXPECT_EQ(json_text(findings[0].find("status")), "indicator");
    EXPECT_EQ(json_text(findings[1].find("rule_id")), "rust.function_crap");
    EXPECT_EQ(json_text(findings[1].find("symbol")), "src/shapes.rs::Shape.area");

    // The duplicate pass only tokenises the one body; a single list pairs with nothing.
    const std::string counters = testing::read_text(metrics);
    EXPECT_EQ(testing::json_member(counters, "normalized_tokens"), "31") << counters;
    EXPECT_EQ(testing::json_member(counters, "functions"), "1") << counters;
    EXPECT_EQ(testing::json_member(counters, "matching_pairs"), "0") << counters;
}

}  // namespace
}  // namespace varkle
