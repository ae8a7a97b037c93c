// The type-shape indicators: data class, lazy class, forwarding share and temporary fields, per type.

#include <gtest/gtest.h>

#include <algorithm>

#include "json/writer.hpp"
#include "scan/extract/callables.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

// Rule ids of the four type-shape indicators. shape_lines and the finding lookup use this only as
// a membership filter, so its order never sets the order of output lines.
const std::vector<std::string> SHAPE_RULES = {"rust.data_class", "rust.lazy_class", "rust.forwarding_share",
                                              "rust.temporary_fields"};

// "rule symbol path:line:column observed matched evidence" for the type-shape measurements, in order.
std::vector<std::string> shape_lines(const report::Report& report) {
    std::vector<std::string> lines;
    // Measurements keep the report's own order, so expected vectors must follow it. Each line
    // joins the rule id, the symbol, where() of the location, the observed JSON, the word matched
    // or unmatched, and the evidence JSON. The spaces around that word keep the two JSON parts
    // apart.
    for (const auto& m : report.measurements)
        if (std::find(SHAPE_RULES.begin(), SHAPE_RULES.end(), m.rule_id) != SHAPE_RULES.end())
            lines.push_back(std::string(m.rule_id) + " " + std::string(m.symbol) + " " + where(m.location.location()) +
                            " " + std::string(m.observed) + (m.matched ? " matched " : " unmatched ") +
                            std::string(m.evidence));
    return lines;
}

// Evidence strings are compared byte for byte, so key order and the absence of spaces matter. Each
// string is the same for every type under its rule.
const std::string DATA_EVIDENCE = R"({"accessor_definition":"strict_source_shape","enum_fields":"maximum_per_variant"})";
const std::string LAZY_EVIDENCE = R"({"scope":"source_authored_members"})";
const std::string FORWARD_EVIDENCE = R"({"resolved_type_equivalence":"not_checked"})";

// Ticket has four fields and five functions. data_class counts four operations because id() is the
// one accessor; touch's += is not an accessor. lazy_class's seven lines are one per single-line
// body plus the three statement lines inside reset's braces. The other two rules see four methods
// because new takes no receiver, and its struct literal adds no field use. Each Option field is
// used only by reset, so 100 × 1 ≤ 25 × 4 makes all three low-use, which meets the minimum of
// three fields.
TEST(PatternTypeShapes, TicketWithLowUseOptionalFields) {
    Corpus corpus(Files{{"src/lib.rs",
                         "pub struct Ticket {\n"
                         "    id: u64,\n"
                         "    cache: Option<String>,\n"
                         "    deadline: std::option::Option<u64>,\n"
                         "    retries: Option<u32>,\n"
                         "}\n"
                         "impl Ticket {\n"
                         "    fn new(id: u64) -> Self { Ticket { id, cache: None, deadline: None, retries: None } }\n"
                         "    fn id(&self) -> u64 { self.id }\n"
                         "    fn touch(&mut self) { self.id += 1; }\n"
                         "    fn label(&self) -> String { format!(\"{}\", self.id) }\n"
                         "    fn reset(&mut self) {\n"
                         "        self.cache = None;\n"
                         "        self.deadline = None;\n"
                         "        self.retries = None;\n"
                         "    }\n"
                         "}\n"}});
    const report::Report report = corpus.scan();
    EXPECT_TRUE(report.errors.empty());
    // Every location points at the type name: column 12 follows the eleven characters of "pub
    // struct ".
    EXPECT_EQ(shape_lines(report),
              (std::vector<std::string>{
                  "rust.data_class src/lib.rs::Ticket src/lib.rs:1:12 {\"fields\":4,\"operations\":4} unmatched " +
                      DATA_EVIDENCE,
                  "rust.lazy_class src/lib.rs::Ticket src/lib.rs:1:12 {\"fields\":4,\"functions\":5,\"lines\":7} "
                  "unmatched " + LAZY_EVIDENCE,
                  "rust.forwarding_share src/lib.rs::Ticket src/lib.rs:1:12 {\"forwarding\":0,\"methods\":4} "
                  "unmatched " + FORWARD_EVIDENCE,
                  "rust.temporary_fields src/lib.rs::Ticket src/lib.rs:1:12 {\"fields\":3,\"methods\":4} matched "
                  R"({"access_scope":"direct_receiver_projections","field_use_counts":[["cache",1],["deadline",1],)"
                  R"(["retries",1]],"option_interpretation":"spelled_syntax"})",
              }));
    // Looks for any finding from a shape rule. The other three measurements are unmatched, so the
    // first hit must be temporary_fields, and the next checks confirm that along with the
    // threshold that was applied.
    const auto found = std::find_if(report.findings.begin(), report.findings.end(), [](const report::Finding& f) {
        return std::find(SHAPE_RULES.begin(), SHAPE_RULES.end(), f.rule_id) != SHAPE_RULES.end();
    });
    ASSERT_NE(found, report.findings.end());
    const report::Finding& finding = *found;
    EXPECT_EQ(finding.rule_id, "rust.temporary_fields");
    EXPECT_EQ(finding.evaluation.metric, "low-use optional syntax fields");
    EXPECT_EQ(finding.evaluation.match_condition, "field/method minima and use <=");
    EXPECT_EQ(finding.evaluation.threshold.str(),
              R"({"maximum_use_percent":25,"minimum_fields":3,"minimum_methods":4})");
}

// Wrapper has five receiver methods. get, len, clear and put forward the inner field followed by
// their parameters in order; put does this through a path call taking &mut self.inner first. first
// chains cloned() after the call, so it does not count as forwarding. Four of five is 80 percent,
// which meets both the five-method minimum and the 80 percent share.
TEST(PatternTypeShapes, WrapperForwardsFourOfFiveMethods) {
    Corpus corpus(Files{{"src/lib.rs",
                         "pub struct Item;\n"
                         "pub struct Store;\n"
                         "pub struct Wrapper { inner: Store }\n"
                         "impl Wrapper {\n"
                         "    fn get(&self, name: &str) -> Option<&Item> { self.inner.get(name) }\n"
                         "    fn len(&self) -> usize { self.inner.len() }\n"
                         "    fn put(&mut self, name: String, item: Item) { Store::put(&mut self.inner, name, item) }\n"
                         "    fn clear(&mut self) { self.inner.clear(); }\n"
                         "    fn first(&self) -> Option<Item> { self.inner.first().cloned() }\n"
                         "}\n"}});
    const report::Report report = corpus.scan();
    const std::vector<std::string> lines = shape_lines(report);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "rust.forwarding_share src/lib.rs::Wrapper src/lib.rs:3:12 {\"forwarding\":4,\"methods\":5} "
                        "matched " + FORWARD_EVIDENCE),
              lines.end());
    const auto finding = std::find_if(report.findings.begin(), report.findings.end(),
                                      [](const report::Finding& f) { return f.rule_id == "rust.forwarding_share"; });
    ASSERT_NE(finding, report.findings.end());
    EXPECT_EQ(finding->evaluation.metric, "syntactic forwarding share");
    EXPECT_EQ(finding->evaluation.match_condition, "methods and share >=");
    EXPECT_EQ(finding->evaluation.threshold.str(), R"({"minimum_methods":5,"minimum_share_percent":80})");
}

TEST(PatternTypeShapes, DataAndLazyClassShapes) {
    Corpus corpus(Files{{"src/lib.rs",
                         "pub struct Pair { a: u8, b: u8 }\n"
                         "pub struct Unit;\n"
                         "pub struct One(u8);\n"
                         "impl One { fn get(&self) -> u8 {\n    let v = self.0;\n    v\n} }\n"
                         "pub struct Clock { t: u64 }\n"
                         "impl Clock { fn new() -> Self { Clock { t: 0 } } fn now() -> u64 { 0 } }\n"
                         "pub struct Point { x: i64, y: i64 }\n"
                         "impl Point {\n"
                         "    fn x(&self) -> i64 { self.x }\n"
                         "    fn y(&self) -> &i64 { return &self.y; }\n"
                         "    fn set_x(&mut self, x: i64) { self.x = x; }\n"
                         "}\n"
                         "pub enum Shape { Dot, Line(u8, u8), Box { w: u8 } }\n"
                         "impl Shape { fn n(&self) -> u8 { 0 } }\n"}});
    const report::Report report = corpus.scan();
    EXPECT_TRUE(report.errors.empty());
    // Evidence for temporary_fields when no field qualifies, carrying an empty list of use counts.
    const std::string temporary_empty =
        R"({"access_scope":"direct_receiver_projections","field_use_counts":[],"option_interpretation":"spelled_syntax"})";
    EXPECT_EQ(shape_lines(report),
              (std::vector<std::string>{
                  // Types come in type-key order.
                  "rust.data_class src/lib.rs::Clock src/lib.rs:8:12 {\"fields\":1,\"operations\":2} unmatched " +
                      DATA_EVIDENCE,
                  "rust.lazy_class src/lib.rs::Clock src/lib.rs:8:12 {\"fields\":1,\"functions\":2,\"lines\":2} "
                  "unmatched " + LAZY_EVIDENCE,
                  "rust.data_class src/lib.rs::One src/lib.rs:3:12 {\"fields\":1,\"operations\":1} unmatched " +
                      DATA_EVIDENCE,
                  "rust.lazy_class src/lib.rs::One src/lib.rs:3:12 {\"fields\":1,\"functions\":1,\"lines\":2} "
                  "matched " + LAZY_EVIDENCE,
                  "rust.forwarding_share src/lib.rs::One src/lib.rs:3:12 {\"forwarding\":0,\"methods\":1} unmatched " +
                      FORWARD_EVIDENCE,
                  "rust.temporary_fields src/lib.rs::One src/lib.rs:3:12 {\"fields\":0,\"methods\":1} unmatched " +
                      temporary_empty,
                  "rust.data_class src/lib.rs::Pair src/lib.rs:1:12 {\"fields\":2,\"operations\":0} matched " +
                      DATA_EVIDENCE,
                  "rust.lazy_class src/lib.rs::Pair src/lib.rs:1:12 {\"fields\":2,\"functions\":0,\"lines\":0} "
                  "unmatched " + LAZY_EVIDENCE,
                  "rust.data_class src/lib.rs::Point src/lib.rs:10:12 {\"fields\":2,\"operations\":0} matched " +
                      DATA_EVIDENCE,
                  "rust.lazy_class src/lib.rs::Point src/lib.rs:10:12 {\"fields\":2,\"functions\":3,\"lines\":3} "
                  "unmatched " + LAZY_EVIDENCE,
                  "rust.forwarding_share src/lib.rs::Point src/lib.rs:10:12 {\"forwarding\":0,\"methods\":3} "
                  "unmatched " + FORWARD_EVIDENCE,
                  "rust.temporary_fields src/lib.rs::Point src/lib.rs:10:12 {\"fields\":0,\"methods\":3} unmatched " +
                      temporary_empty,
                  "rust.data_class src/lib.rs::Shape src/lib.rs:16:10 {\"fields\":2,\"operations\":1} unmatched " +
                      DATA_EVIDENCE,
                  "rust.lazy_class src/lib.rs::Shape src/lib.rs:16:10 {\"fields\":2,\"functions\":1,\"lines\":1} "
                  "unmatched " + LAZY_EVIDENCE,
                  "rust.forwarding_share src/lib.rs::Shape src/lib.rs:16:10 {\"forwarding\":0,\"methods\":1} "
                  "unmatched " + FORWARD_EVIDENCE,
                  "rust.data_class src/lib.rs::Unit src/lib.rs:2:12 {\"fields\":0,\"operations\":0} unmatched " +
                      DATA_EVIDENCE,
                  "rust.lazy_class src/lib.rs::Unit src/lib.rs:2:12 {\"fields\":0,\"functions\":0,\"lines\":0} "
                  "matched " + LAZY_EVIDENCE,
              }));
}

// One receiver method per case, checked against the accessor and forwarding shapes.
TEST(PatternTypeShapes, AccessorAndForwardingShapes) {
    // Each case pairs one method body with the accessor and forwarding flags expected on its
    // function facts.
    struct Case {
        std::string method;
        bool accessor;
        bool forwarding;
    };
    // An accessor body only projects one receiver field, whether bare, borrowed, returned or as a
    // statement, or it assigns the sole plain parameter to one field. Receivers self, &self, &mut
    // self and self: Box<Self> qualify; this: &Self and parentheses do not. Forwarding is a single
    // call on a direct field, with the field first and then the method's parameters unchanged and
    // in order. Adding ?, .await, reordering, extra borrows, deeper fields, chained calls or
    // missing arguments turns forwarding off.
    const std::vector<Case> cases = {
        {"fn f(&self) -> u8 { self.x }", true, false},
        {"fn f(&self) -> &u8 { &self.x }", true, false},
        {"fn f(&mut self) -> &mut u8 { &mut self.x }", true, false},
        {"fn f(&self) -> u8 { return self.x; }", true, false},
        {"fn f(&self) { self.x; }", true, false},
        {"fn f(&mut self, x: u8) { self.x = x; }", true, false},
        {"fn f(&mut self, mut x: u8) { self.x = x }", true, false},
        {"fn f(self) -> u8 { self.0 }", true, false},
        {"fn f(self: Box<Self>) -> u8 { self.x }", true, false},
        {"fn f(&self) -> u8 { self.name.clone() }", false, true},
        {"fn f(&self) -> u8 { *self.count }", false, false},
        {"fn f(&self) -> u8 { self.a.b }", false, false},
        {"fn f(&self) -> u8 { &self.items[0] }", false, false},
        {"fn f(&mut self, x: u8) { self.x = x.into(); }", false, false},
        {"fn f(&mut self, x: u8) { self.x += x; }", false, false},
        {"fn f(&mut self, x: u8, y: u8) { self.x = x; }", false, false},
        {"fn f(&mut self, (x, _y): (u8, u8)) { self.x = x; }", false, false},
        {"fn f(&self) -> u8 { let v = self.x; v }", false, false},
        {"fn f(&self) { return; }", false, false},
        {"fn f(this: &Self) -> u8 { this.x }", false, false},
        {"fn f(&self) -> u8 { (self).x }", false, false},
        {"fn f(&self) -> u8 { (self.x) }", false, false},
        {"fn f(&self, name: &str) -> u8 { self.inner.get(name) }", false, true},
        {"fn f(&self) -> usize { self.items.len() }", false, true},
        {"fn f(&mut self) { self.items.clear(); }", false, true},
        {"fn f(&self, line: &str) { log(&self.inner, line) }", false, true},
        {"fn f(&self) -> bool { Self::check(&self.inner) }", false, true},
        {"fn f(&self) -> bool { check(self.inner) }", false, true},
        {"fn f(&self, name: &str) -> u8 { return self.inner.get(name); }", false, true},
        {"fn f(&self, ref name: &str) -> u8 { self.inner.get(name) }", false, true},
        {"fn f(&self, name: &str) -> u8 { self.inner.get(&name) }", false, false},
        {"fn f(&self, name: &str) -> u8 { self.inner.get(name)? }", false, false},
        {"async fn f(&self, name: &str) -> u8 { self.inner.get(name).await }", false, false},
        {"fn f(&self, name: u8, item: u8) { self.inner.put(item, name) }", false, false},
        {"fn f(&self, name: &str) { audit(name, &self.inner) }", false, false},
        {"fn f(&self, name: &str) -> u8 { self.inner.part.get(name) }", false, false},
        {"fn f(&self, _: &str) -> u8 { self.inner.get(_x) }", false, false},
        {"fn f(&self, name @ _: &str) -> u8 { self.inner.get(name) }", false, false},
        {"fn f(&self, name: &str) -> u8 { self.inner.get() }", false, false},
        {"fn f(&self) -> u8 { (self.make)() }", false, false},
        {"fn f(&self) -> u8 { self.inner.first().cloned() }", false, false},
    };
    // Each case becomes one method of impl S on its own line. The flags do not depend on the
    // projected field being declared: S has only x, yet the self.inner cases still forward.
    std::string text = "pub struct S { x: u8 }\nimpl S {\n";
    for (const Case& c : cases) text += "    " + c.method + "\n";
    text += "}\n";
    Corpus corpus(Files{{"src/lib.rs", text}});
    // stage prepares the declared facts, and scan::functions is then run on its own to fill
    // facts.functions.
    Staged staged = stage(corpus);
    ASSERT_TRUE(staged.declared.ok()) << staged.declared.error();
    scan::functions(staged.facts, staged.extracts, corpus.input(), staged.report);
    // All methods share the name f, so results are matched by position. There must be one entry
    // per case, and comparing index i with case i relies on source order.
    ASSERT_EQ(staged.facts.functions.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(staged.facts.functions[i].accessor, cases[i].accessor) << cases[i].method;
        EXPECT_EQ(staged.facts.functions[i].forwarding, cases[i].forwarding) << cases[i].method;
    }
}

TEST(PatternTypeShapes, OptionalFieldSpellings) {
    // An optional field is Option spelled bare or via the std, core or ::std paths, with exactly
    // one type argument. Option nested inside Option still counts because the outer type is
    // Option. References, wrappers, option::Option and qualified paths do not count.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Option<u8>", true},
        {"std::option::Option<u8>", true},
        {"core::option::Option<u8>", true},
        {"::std::option::Option<u8>", true},
        {"Option<Option<u8>>", true},
        {"&'a Option<u8>", false},
        {"Box<Option<u8>>", false},
        {"Maybe<u8>", false},
        {"Option<u8, u16>", false},
        {"Option", false},
        {"Option<>", false},
        {"option::Option<u8>", false},
        {"<u8 as Tr>::Option<u8>", false},
    };
    std::string text;
    for (std::size_t i = 0; i < cases.size(); ++i)
        text += "pub struct S" + std::to_string(i) + "<'a> { f: " + cases[i].first + ", g: &'a () }\n";
    Corpus corpus(Files{{"src/lib.rs", text}});
    Staged staged = stage(corpus);
    ASSERT_TRUE(staged.declared.ok()) << staged.declared.error();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // at() throws if the type key is missing, so a struct that was not extracted fails the
        // test here.
        const scan::TypeFacts& type = staged.facts.types.at("src/lib.rs::S" + std::to_string(i));
        ASSERT_EQ(type.fields.size(), 2u);
        EXPECT_EQ(type.fields[0].optional, cases[i].second) << cases[i].first;
    }
}

// Field uses count the first projection of self, so self.a.b gives a, and each field is listed
// once however often it appears (c). Uses inside closures and inside the local impl's method count
// (d, h). Macro arguments (e) and nested fn items (g, whether reached through s or through self)
// do not.
TEST(PatternTypeShapes, FieldUsesOfOneBody) {
    Corpus corpus(Files{{"src/lib.rs",
                         "pub struct S { a: u8, b: u8, c: u8, d: u8, e: u8, g: u8, h: u8 }\n"
                         "impl S {\n"
                         "    fn f(&mut self, x: u8) {\n"
                         "        self.a.b;\n"
                         "        let _v = &mut self.b;\n"
                         "        self.c[0] = x;\n"
                         "        self.c.push(x);\n"
                         "        let _k = |y: u8| self.d + y;\n"
                         "        println!(\"{}\", self.e);\n"
                         "        fn nested(s: &S) -> u8 { s.g }\n"
                         "        fn hidden() { let s = S::default(); let _ = self.g; }\n"
                         "        struct Local;\n"
                         "        impl Local { fn m(&self) -> u8 { self.h } }\n"
                         "    }\n"
                         "    fn t(&self) -> u8 { self.1 }\n"
                         "}\n"}});
    Staged staged = stage(corpus);
    ASSERT_TRUE(staged.declared.ok()) << staged.declared.error();
    scan::functions(staged.facts, staged.extracts, corpus.input(), staged.report);
    // Only a lower bound on the count is checked, so t is reached with back() rather than a fixed
    // index. Its tuple projection self.1 is recorded as "1".
    ASSERT_GE(staged.facts.functions.size(), 2u);
    EXPECT_EQ(staged.facts.functions[0].field_uses, (std::vector<std::string>{"a", "b", "c", "d", "h"}));
    EXPECT_EQ(staged.facts.functions.back().field_uses, std::vector<std::string>{"1"});
}

// Builds the expected observed JSON, matched word and evidence of a temporary_fields measurement.
// methods is fixed at 4 because T has four receiver methods.
std::string counts(int fields, bool matched, const std::string& pairs) {
    return "{\"fields\":" + std::to_string(fields) + ",\"methods\":4}" + (matched ? " matched " : " unmatched ") +
           R"({"access_scope":"direct_receiver_projections","field_use_counts":)" + pairs +
           R"(,"option_interpretation":"spelled_syntax"})";
}

// 100 × uses ≤ percent × methods decides which optional fields are low-use.
TEST(PatternTypeShapes, TemporaryFieldUseBoundaries) {
    struct Case {
        std::uint64_t percent;
        std::string extra_use;  // written into a second method besides `one`
        std::string expected;
    };
    // With four methods, a field is low-use when 100 × uses ≤ percent × 4. At 25 percent, a with
    // one use gives 100 ≤ 100. Adding self.a to two gives 200 > 100, which leaves two fields,
    // below the minimum of three. At 0 percent only the unused b and c pass (0 ≤ 0). At 50
    // percent, two uses give 200 ≤ 200. one assigns self.a twice yet it counts once, so uses count
    // methods, not occurrences.
    const std::vector<Case> cases = {
        {25, "", counts(3, true, R"([["a",1],["b",0],["c",0]])")},
        {25, "self.a; ", counts(2, false, R"([["b",0],["c",0]])")},
        {0, "", counts(2, false, R"([["b",0],["c",0]])")},
        {50, "self.a; ", counts(3, true, R"([["a",2],["b",0],["c",0]])")},
    };
    for (const Case& c : cases) {
        // n is not optional, so it never appears in the counts even though three methods use it.
        Corpus corpus(Files{{"src/lib.rs",
                             "pub struct T { a: Option<u8>, b: Option<u8>, n: u8, c: Option<u8> }\n"
                             "impl T {\n"
                             "    fn one(&mut self) { self.a = None; self.a = None; }\n"
                             "    fn two(&mut self) { " + c.extra_use + "self.n = 1; }\n"
                             "    fn three(&self) -> u8 { self.n }\n"
                             "    fn four(&self) -> u8 { self.n + 1 }\n"
                             "}\n"}});
        // The policy is edited before scan() so the measurement runs with the case's percent; at()
        // requires the rule to be present.
        corpus.captured().input.policy.rules.at("rust.temporary_fields").parameters["maximum_use_percent"] = c.percent;
        const report::Report report = corpus.scan();
        const auto m = std::find_if(report.measurements.begin(), report.measurements.end(),
                                    [](const report::Measurement& x) { return x.rule_id == "rust.temporary_fields"; });
        ASSERT_NE(m, report.measurements.end());
        EXPECT_EQ(std::string(m->observed) + (m->matched ? " matched " : " unmatched ") + std::string(m->evidence),
                  c.expected)
            << c.percent << " " << c.extra_use;
        // methods is read back from the observed JSON to show it stays 4 whatever the percent.
        EXPECT_EQ(*json::parse(m->observed)->find("methods")->unsigned_integer(), 4u);
    }
}

// The enum has three Option payloads and four receiver methods, which would meet the
// temporary_fields minima for a struct, yet no such line may appear.
TEST(PatternTypeShapes, EnumsGetNoTemporaryFieldsMeasurement) {
    Corpus corpus(Files{{"src/lib.rs",
                         "pub enum E { A(Option<u8>, Option<u8>, Option<u8>) }\n"
                         "impl E {\n"
                         "    fn a(&self) {} fn b(&self) {} fn c(&self) {} fn d(&self) {}\n"
                         "}\n"}});
    for (const std::string& line : shape_lines(corpus.scan())) EXPECT_EQ(line.find("temporary"), std::string::npos);
}

TEST(PatternTypeShapes, InactiveRulesRecordNothing) {
    Corpus corpus(Files{{"src/lib.rs", "pub struct Pair { a: u8, b: u8 }\nimpl Pair { fn a(&self) -> u8 { self.a } }\n"}});
    auto& active = corpus.captured().input.policy.resolved.active_rule_ids;
    // Removes every active id except rust.lazy_class. The other shape rules must then be absent
    // from the measurements, not merely unmatched.
    active.erase(std::remove_if(active.begin(), active.end(),
                                [](const std::string& id) { return id != "rust.lazy_class"; }),
                 active.end());
    const std::vector<std::string> lines = shape_lines(corpus.scan());
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 is a prefix test: the single line must start with the lazy_class rule
    // and Pair.
    EXPECT_EQ(lines[0].rfind("rust.lazy_class src/lib.rs::Pair", 0), 0u);
}

}  // namespace
}  // namespace varkle::scan_test
