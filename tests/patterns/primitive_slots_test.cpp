// "rust.primitive_slots": raw spelled types per slot population, in slot order, and the share boundaries.

#include <gtest/gtest.h>

#include <algorithm>

#include "json/writer.hpp"
#include "patterns/primitive_slots.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

constexpr const char* RULE = "rust.primitive_slots";

// Each line gives the symbol, location, observed value and matched or unmatched for this rule's
// measurements.
std::vector<std::string> primitive_lines(const report::Report& report) { return rule_lines(report, RULE); }

TEST(PatternPrimitiveSlots, CountsRawSlotsPerPopulationInSlotOrder) {
    // User has six fields, five of them spelled raw (u64, String, &'static str, u8, bool), so 5 ≥
    // 5 and 500 ≥ 480 match. Empty, Marker, Quit and touch have no slots and get no line. The
    // receiver is not counted, so rename has two slots, one of them raw. Move and Say fall short
    // of five raw slots, and free has five raw slots out of five.
    Corpus corpus(Files{{"src/lib.rs",
                         "pub struct User {\n"
                         "    id: u64, name: String, email: &'static str,\n"
                         "    age: u8, tags: Vec<String>, active: bool,\n"
                         "}\n"
                         "pub struct Empty {}\n"
                         "pub struct Marker;\n"
                         "pub enum Event { Quit, Move(i32, i32), Say { text: String } }\n"
                         "impl User {\n"
                         "    pub fn touch(&mut self) {}\n"
                         "    pub fn rename(&mut self, name: String, by: Option<u64>) {}\n"
                         "}\n"
                         "fn free(a: u8, b: u16, c: u32, d: u64, e: usize) {}\n"}});
    const report::Report report = corpus.scan();
    EXPECT_TRUE(report.errors.empty());
    // Lines follow slot order through the file, with each enum variant and each method measured as
    // a population of its own.
    EXPECT_EQ(primitive_lines(report),
              (std::vector<std::string>{
                  "src/lib.rs::User src/lib.rs:1:12 {\"raw\":5,\"total\":6} matched",
                  "src/lib.rs::Event::Move src/lib.rs:7:24 {\"raw\":2,\"total\":2} unmatched",
                  "src/lib.rs::Event::Say src/lib.rs:7:40 {\"raw\":1,\"total\":1} unmatched",
                  "src/lib.rs::User::rename src/lib.rs:10:12 {\"raw\":1,\"total\":2} unmatched",
                  "src/lib.rs::free src/lib.rs:12:4 {\"raw\":5,\"total\":5} matched",
              }));
    // The first finding is User's, and it also shows the default thresholds of five raw slots and
    // 80 percent.
    const auto first = std::find_if(report.findings.begin(), report.findings.end(),
                                    [](const report::Finding& f) { return f.rule_id == RULE; });
    ASSERT_NE(first, report.findings.end());
    const report::Finding& finding = *first;
    EXPECT_EQ(finding.symbol, "src/lib.rs::User");
    EXPECT_EQ(finding.evaluation.metric, "raw syntax slots and share");
    EXPECT_EQ(finding.evaluation.match_condition, "count and share >=");
    EXPECT_EQ(finding.evaluation.threshold.str(), "{\"minimum_raw_slots\":5,\"minimum_share_percent\":80}");
    const auto measurement = std::find_if(report.measurements.begin(), report.measurements.end(),
                                          [](const report::Measurement& m) { return m.rule_id == RULE; });
    ASSERT_NE(measurement, report.measurements.end());
    EXPECT_EQ(measurement->evidence, "{\"type_interpretation\":\"spelled_syntax_not_alias_or_type_resolution\"}");
}

TEST(PatternPrimitiveSlots, RawLooksAtTheWrittenTypeOnly) {
    // True means the field counts as raw, and only the written spelling decides. The alias Id,
    // core::primitive::u32, a bare string::String and wrapped or compound types do not count. Full
    // paths to String and references to primitives do.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"&&mut str", true},
        {"std::string::String", true},
        {"::std::string::String", true},
        {"alloc::string::String", true},
        {"&'a mut i128", true},
        {"char", true},
        {"f32", true},
        {"core::primitive::u32", false},
        {"Option<u32>", false},
        {"Box<str>", false},
        {"&[u8]", false},
        {"[u8; 4]", false},
        {"(u32)", false},
        {"(u32, u8)", false},
        {"Self", false},
        {"String<>", false},
        {"Id", false},
        {"*const u8", false},
        {"fn(u8) -> u8", false},
        {"<u8 as Trait>::Out", false},
        {"Str", false},
        {"string::String", false},
        {"dyn Fn(u8)", false},
        {"u8!()", false},
    };
    std::string text = "pub type Id = u32;\n";
    for (std::size_t i = 0; i < cases.size(); ++i)
        text += "pub struct S" + std::to_string(i) + "<'a> { f: " + cases[i].first + ", g: &'a () }\n";
    Corpus corpus(Files{{"src/lib.rs", text}});
    Staged staged = stage(corpus);
    ASSERT_TRUE(staged.declared.ok()) << staged.declared.error();
    // stage yields one slot population per struct in declaration order, so index i matches case i.
    ASSERT_EQ(staged.facts.slots.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(staged.facts.slots[i].types, 2u);
        EXPECT_EQ(staged.facts.slots[i].raw, cases[i].second ? 1u : 0u) << cases[i].first;
    }
}

TEST(PatternPrimitiveSlots, ALocalTypeNamedStringCountsAsRaw) {
    // The unit struct String has no slots and gets no line. Name's field still counts as raw
    // because the spelled name is not resolved to the local type.
    Corpus corpus(Files{{"src/lib.rs", "pub struct String;\npub struct Name(String);\n"}});
    EXPECT_EQ(primitive_lines(corpus.scan()),
              std::vector<std::string>{"src/lib.rs::Name src/lib.rs:2:12 {\"raw\":1,\"total\":1} unmatched"});
}

// 100 × raw ≥ percent × total, exactly at the boundary.
TEST(PatternPrimitiveSlots, ShareBoundaries) {
    struct Case {
        std::uint64_t minimum;
        std::uint64_t percent;
        std::string fields;
        std::string expected;
    };
    // Worked boundaries: 4 of 5 at 80 percent gives 400 ≥ 400 and matches, while 4 of 6 gives 400
    // < 480. Minimum 5 fails on the count alone. At 100 percent, 3 of 3 matches and 3 of 4 does
    // not. Percent 0 leaves only the count, so 1 raw slot meets minimum 1.
    const std::vector<Case> cases = {
        {4, 80, "u8, u8, u8, u8, Vec<u8>", "{\"raw\":4,\"total\":5} matched"},
        {4, 80, "u8, u8, u8, u8, Vec<u8>, Vec<u8>", "{\"raw\":4,\"total\":6} unmatched"},
        {5, 80, "u8, u8, u8, u8, Vec<u8>", "{\"raw\":4,\"total\":5} unmatched"},
        {3, 100, "u8, u8, u8", "{\"raw\":3,\"total\":3} matched"},
        {3, 100, "u8, u8, u8, Vec<u8>", "{\"raw\":3,\"total\":4} unmatched"},
        {4, 100, "u8, u8, u8", "{\"raw\":3,\"total\":3} unmatched"},
        {1, 0, "Vec<u8>, u8", "{\"raw\":1,\"total\":2} matched"},
    };
    for (const Case& c : cases) {
        Corpus corpus(Files{{"src/lib.rs", "pub struct T(" + c.fields + ");\n"}});
        // The rule's parameters are overwritten in the captured input before the scan, so the scan
        // sees each case's thresholds.
        auto& parameters = corpus.captured().input.policy.rules.at(RULE).parameters;
        parameters["minimum_raw_slots"] = c.minimum;
        parameters["minimum_share_percent"] = c.percent;
        EXPECT_EQ(primitive_lines(corpus.scan()),
                  std::vector<std::string>{"src/lib.rs::T src/lib.rs:1:12 " + c.expected})
            << c.fields << " m=" << c.minimum << " p=" << c.percent;
    }
}

TEST(PatternPrimitiveSlots, InactiveRuleRecordsNothing) {
    Corpus corpus(Files{{"src/lib.rs", "pub struct T(u8, u8, u8, u8, u8);\n"}});
    auto& active = corpus.captured().input.policy.resolved.active_rule_ids;
    // Only this rule leaves the active list; other rules still record, so the measurements stay
    // non-empty.
    active.erase(std::remove(active.begin(), active.end(), RULE), active.end());
    const report::Report report = corpus.scan();
    EXPECT_TRUE(primitive_lines(report).empty());
    EXPECT_FALSE(report.measurements.empty());
}

TEST(PatternPrimitiveSlots, NoActiveRuleRecordsNothingAtAll) {
    Corpus corpus(Files{{"src/lib.rs",
                         "pub struct T(u8, u8, u8, u8, u8);\n"
                         "impl T { fn a(&self) -> u8 { self.0 } fn b(&self) -> u8 { self.1 } }\n"}});
    // With no active rule, even the methods' measurements from other rules vanish, and the scan
    // still reports no errors.
    corpus.captured().input.policy.resolved.active_rule_ids.clear();
    const report::Report report = corpus.scan();
    EXPECT_TRUE(report.errors.empty());
    EXPECT_TRUE(report.measurements.empty());
    EXPECT_TRUE(report.findings.empty());
}

}  // namespace
}  // namespace varkle::scan_test
