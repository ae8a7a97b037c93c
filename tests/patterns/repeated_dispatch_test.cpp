/*
 * Checks the rust.repeated_dispatch rule, which counts distinct named callables containing a match
 * of at least four arms whose paths all name variants of one local enum. Each test builds Rust
 * sources, scans them through the data-clumps fixture and compares the rule's lines. A line gives
 * the enum's symbol, the location of its first dispatching callable, the callable count, and
 * whether that count reaches three. The cases vary which match shapes count, how variant paths are
 * spelled and resolved across modules, and whether the rule is enabled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/data_clumps_fixture.hpp"

namespace varkle {
namespace {

using pattern_test::Files;
using pattern_test::rule_lines;
using pattern_test::rule_measurements;
using pattern_test::scan;

const std::string RULE = "rust.repeated_dispatch";
const std::string SHAPE = "pub enum Shape { Circle, Square, Triangle, Hexagon }\n";

// A four-arm match on `scrutinee` naming every variant through `prefix`.
std::string four(const std::string& scrutinee, const std::string& prefix = "Shape") {
    // With the default prefix this gives four arms naming all of Shape's variants; other prefixes
    // test how the path resolves.
    return "match " + scrutinee + " { " + prefix + "::Circle => 1, " + prefix + "::Square => 2, " + prefix +
           "::Triangle => 3, " + prefix + "::Hexagon => 4 }";
}

TEST(RepeatedDispatch, EnumSwitchedInThreeCallables) {
    // Three Self:: arms plus a wildcard still make four arms, so sides counts.
    const std::string sides = "        match self { Self::Circle => 0, Self::Square => 4, Self::Triangle => 3, _ => 6 }\n";
    // The label body is a parameter so the same corpus can be rescanned with one variant changed.
    auto corpus = [&](const std::string& label_match) {
        return Files{{"src/lib.rs", SHAPE + "pub fn area(s: &Shape) -> u8 {\n    " + four("s") + "\n}\n" +
                                        "pub fn label(s: &Shape) -> u8 {\n    " + label_match + "\n}\n" +
                                        "impl Shape {\n    pub fn sides(&self) -> u8 {\n" + sides + "    }\n}\n"}};
    };
    auto report = scan(corpus(four("s")));
    EXPECT_EQ(scan_test::error_lines(report), std::vector<std::string>{});
    // Three callables meet the threshold of three, and the location 2:8 is the name of area, the
    // first of them.
    EXPECT_EQ(rule_lines(report, RULE), std::vector<std::string>{"src/lib.rs::Shape src/lib.rs:2:8 3 matched"});
    // The evidence lists every counted callable in source order along with the arm minimum of
    // four.
    auto m = rule_measurements(report, RULE).at(0);
    EXPECT_EQ(m.evidence,
              R"({"callables":["src/lib.rs::area","src/lib.rs::label","src/lib.rs::Shape::sides"],"minimum_arms":4,)"
              R"("scope":"resolved_local_enum_variant_patterns_not_scrutinee_type_inference"})");
    // The first callable is the measurement's own location, so only label and sides, at 5:8 and
    // 9:12, are related.
    EXPECT_EQ(m.related_symbols(), (std::vector<std::string>{"src/lib.rs::label", "src/lib.rs::Shape::sides"}));
    ASSERT_EQ(m.related_locations().size(), 2u);
    EXPECT_EQ(scan_test::where(m.related_locations()[0]), "src/lib.rs:5:8");
    EXPECT_EQ(scan_test::where(m.related_locations()[1]), "src/lib.rs:9:12");
    // Exactly one finding, the one for the matched Shape, carries the evaluation texts and
    // threshold 3.
    std::size_t findings = 0;
    for (const auto& finding : report.findings) {
        if (finding.rule_id != RULE) continue;
        ++findings;
        EXPECT_EQ(finding.evaluation.metric, "distinct named callable dispatch sites");
        EXPECT_EQ(finding.evaluation.match_condition, ">=");
        EXPECT_EQ(finding.evaluation.threshold.str(), "3");
    }
    EXPECT_EQ(findings, 1u);

    // An arm naming a variant the enum does not declare: `label` marks nothing.
    std::string octagon = four("s");
    // Hexagon becomes Octagon, which Shape does not declare, so label's match no longer counts and
    // the count drops to 2, below three.
    octagon.replace(octagon.find("Hexagon"), 7, "Octagon");
    auto fewer = scan(corpus(octagon));
    EXPECT_EQ(rule_lines(fewer, RULE), std::vector<std::string>{"src/lib.rs::Shape src/lib.rs:2:8 2 unmatched"});
    EXPECT_EQ(rule_measurements(fewer, RULE).at(0).related_symbols(),
              std::vector<std::string>{"src/lib.rs::Shape::sides"});
}

TEST(RepeatedDispatch, WhichMatchesMarkAnEnum) {
    struct Case {
        const char* name;
        std::string text;  // after the Shape declaration on line 1
        std::vector<std::string> expected;
        bool local_declaration = false;  // the scan reports the enclosing body as unsupported
    };
    const std::string once_at_2_4 = "src/lib.rs::Shape src/lib.rs:2:4 1 unmatched";
    const std::string other = "enum Other { X }\n";
    // A match nested in another match or in a closure counts for the enclosing callable, while a
    // nested fn counts for itself at its own name. Two qualifying matches in one callable still
    // count once. An arm path outside the corpus, a second enum, a glob-imported bare name, a
    // reference or parenthesised pattern, or macro tokens leave the match uncounted, as does Self
    // outside an impl of the enum.
    const std::vector<Case> cases = {
        {"two enums, one callable each",
         "fn f(s: Shape) -> u8 { " + four("s") + " }\nenum Kind { Circle, Square, Triangle, Hexagon }\n"
         "fn g(k: Kind) -> u8 { " + four("k", "Kind") + " }\nenum Unused { A }\n",
         {"src/lib.rs::Kind src/lib.rs:4:4 1 unmatched", once_at_2_4}},
        {"three arms mark nothing", "fn f(s: Shape) -> u8 { match s { Shape::Circle => 1, Shape::Square => 2, _ => 3 } }\n",
         {}},
        {"qualifying match inside a short one",
         "fn f(s: Shape) -> u8 { match 1 { 0 => " + four("s") + ", 1 => 2, _ => 3 } }\n", {once_at_2_4}},
        {"two matches in one callable",
         "fn f(s: Shape, t: Shape) -> u8 { let a = " + four("s") + "; let b = " + four("t") + "; a + b }\n",
         {once_at_2_4}},
        {"a path outside the corpus",
         "fn f(s: Shape) -> u8 { match s { Shape::Circle => 1, Shape::Square => 2, Shape::Triangle => 3, "
         "Option::None => 4 } }\n",
         {}},
        {"two local enums", other + "fn f(s: Shape) -> u8 { match s { Shape::Circle => 1, Shape::Square => 2, "
                                    "Shape::Triangle => 3, Other::X => 4 } }\n",
         {}},
        {"an import of the enum's own name (a derive macro)",
         "#[cfg(feature = \"derive\")]\nuse strum::Shape;\nfn f(s: Shape) -> u8 { " + four("s") + " }\n",
         {"src/lib.rs::Shape src/lib.rs:4:4 1 unmatched"}},
        {"bare variant names after a glob import",
         "use self::Shape::*;\nfn f(s: Shape) -> u8 { match s { Circle => 1, Square => 2, Triangle => 3, Hexagon => 4 } }\n",
         {}},
        {"wildcards and bindings", "fn f(s: u8) -> u8 { match s { 0 => 1, x if x > 3 => 2, y => y, _ => 3 } }\n", {}},
        {"or-pattern alternatives",
         "fn f(s: Shape) -> u8 { match s { Shape::Circle | Shape::Square => 1, Shape::Triangle => 2, "
         "Shape::Hexagon => 3, _ => 4 } }\n",
         {once_at_2_4}},
        {"or-pattern with a foreign alternative",
         other + "fn f(s: Shape) -> u8 { match s { Shape::Circle | Other::X => 1, Shape::Triangle => 2, "
                 "Shape::Hexagon => 3, _ => 4 } }\n",
         {}},
        {"reference and parenthesised patterns",
         "fn f(s: &Shape) -> u8 { match s { &Shape::Circle => 1, &Shape::Square => 2, (Shape::Triangle) => 3, "
         "&Shape::Hexagon => 4 } }\n",
         {}},
        {"struct and tuple-struct patterns",
         "pub enum Msg { Quit, Move { x: i32 }, Write(String), Color(u8, u8, u8) }\n"
         "fn f(m: Msg) -> u8 { match m { Msg::Quit => 0, Msg::Move { .. } => 1, Msg::Write(_) => 2, "
         "Msg::Color(a, _, _) => a } }\n",
         {"src/lib.rs::Msg src/lib.rs:3:4 1 unmatched"}},
        {"Self in a trait impl of the enum",
         "trait T { fn t(&self) -> u8; }\nimpl T for Shape { fn t(&self) -> u8 { " + four("self", "Self") + " } }\n",
         {"src/lib.rs::Shape src/lib.rs:3:23 1 unmatched"}},
        {"Self in a trait default method",
         "trait T { fn t(&self) -> u8 { " + four("0", "Self") + " } }\n", {}},
        {"Self in a free function", "fn f() -> u8 { " + four("0", "Self") + " }\n", {}},
        {"Self in an impl of a local struct",
         "struct P;\nimpl P { fn t(&self) -> u8 { " + four("0", "Self") + " } }\n", {}},
        {"match in a closure", "fn f(s: Shape) -> u8 { let g = |s: Shape| " + four("s") + "; g(s) }\n",
         {once_at_2_4}},
        {"match in a nested fn",
         "fn f(s: Shape) -> u8 {\n    fn inner(s: Shape) -> u8 { " + four("s") + " }\n    inner(s)\n}\n",
         {"src/lib.rs::Shape src/lib.rs:3:8 1 unmatched"}},
        {"match in a method of a local impl, for the enclosing callable",
         "fn f(s: Shape) -> u8 {\n    struct L;\n    impl L { fn m(s: Shape) -> u8 { " + four("s") + " } }\n    L::m(s)\n}\n",
         {once_at_2_4}, true},
        {"match in a default method of a local trait",
         "fn f(s: Shape) -> u8 {\n    trait L { fn m(s: Shape) -> u8 { " + four("s") + " } }\n    0\n}\n",
         {once_at_2_4}, true},
        {"nested fn inside a local impl's method stays a callable of its own",
         "fn f() {\n    struct L;\n    impl L { fn m() { fn inner(s: Shape) -> u8 { " + four("s") + " } } }\n}\n",
         {"src/lib.rs::Shape src/lib.rs:4:26 1 unmatched"}, true},
        {"match in macro tokens", "fn f(s: Shape) -> u8 { println!(\"{}\", " + four("s") + "); 0 }\n", {}},
    };
    for (const auto& c : cases) {
        auto report = scan({{"src/lib.rs", SHAPE + c.text}});
        // Cases with a declaration inside a body expect exactly one error line, yet their rule
        // lines still appear.
        EXPECT_EQ(scan_test::error_lines(report).size(), c.local_declaration ? 1u : 0u) << c.name;
        EXPECT_EQ(rule_lines(report, RULE), c.expected) << c.name;
    }
}

TEST(RepeatedDispatch, VariantPathsResolveThroughModulesImportsAndAliases) {
    // Shape lives in src/shapes.rs, so its symbol is src/lib.rs::shapes::Shape. In a.rs, f, g, h
    // and i reach it through a renaming import, a type alias, a super path and a crate path,
    // giving 4 callables reported from f's name at 3:4. The path missing::Shape in j resolves to
    // nothing and is not counted.
    Files files = {{"src/lib.rs", "pub mod shapes;\nmod a;\n"},
                   {"src/shapes.rs", SHAPE},
                   {"src/a.rs", "use crate::shapes::Shape as S;\ntype Alias = crate::shapes::Shape;\n"
                                "fn f(s: S) -> u8 { " + four("s", "S") + " }\n"
                                "fn g(s: Alias) -> u8 { " + four("s", "Alias") + " }\n"
                                "fn h(s: S) -> u8 { " + four("s", "super::shapes::Shape") + " }\n"
                                "fn i(s: S) -> u8 { " + four("s", "crate::shapes::Shape") + " }\n"
                                "fn j(s: S) -> u8 { " + four("s", "missing::Shape") + " }\n"}};
    auto report = scan(files);
    EXPECT_EQ(scan_test::error_lines(report), std::vector<std::string>{});
    EXPECT_EQ(rule_lines(report, RULE),
              std::vector<std::string>{"src/lib.rs::shapes::Shape src/a.rs:3:4 4 matched"});
}

TEST(RepeatedDispatch, DisabledRuleRecordsNothing) {
    // The callback disables the rule in the policy before scanning, so even a qualifying match
    // records no line.
    auto report = scan({{"src/lib.rs", SHAPE + "fn f(s: Shape) -> u8 { " + four("s") + " }\n"}},
                       [](policy::Policy& p) { pattern_test::disable(p, RULE); });
    EXPECT_EQ(rule_lines(report, RULE), std::vector<std::string>{});
}

}  // namespace
}  // namespace varkle
