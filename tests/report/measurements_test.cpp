// The report's measurement list: what goes in is read back unchanged, texts held once, positions past 32 bits and
// related symbols kept apart, and a copy reads the same.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "report/measurements.hpp"
#include "report/text_store.hpp"

namespace varkle::report_test {
namespace {

// The same evidence text goes into every pending measurement built here, and the expected strings
// in the first test repeat it word for word, so changing one means changing the other.
constexpr std::string_view EVIDENCE = R"({"scope":"source_authored"})";

// Puts a rule id, path, line and column onto a measurement that is already built. This lets the
// text-evidence form and the ConstantEvidence form get the same placement. The rule id goes
// through kept_rule_id and the path is wrapped in a newly owned SharedText.
report::PendingMeasurement placed(report::PendingMeasurement made, std::string rule, std::uint64_t line,
                                  std::uint64_t column, std::string path) {
    made.rule_id = report::kept_rule_id(rule);
    made.path = report::SharedText(std::make_shared<const std::string>(std::move(path)));
    made.line = line;
    made.column = column;
    return made;
}

// The observed value is always "3" and the evidence is always EVIDENCE, so only the rule, symbol,
// position and path vary between rows.
report::PendingMeasurement pending(std::string rule, std::string symbol, std::uint64_t line, std::uint64_t column,
                                   std::string path = "src/lib.rs") {
    return placed(report::PendingMeasurement(symbol, "3", EVIDENCE), std::move(rule), line, column, std::move(path));
}

// Writes one line per measurement as "rule symbol path:line:column observed [matched ]evidence".
// An empty symbol leaves two spaces in a row, as in "r.a  src/lib.rs:4:…".
std::string described(const report::Measurement& m) {
    std::string text = std::string(m.rule_id) + " " + std::string(m.symbol) + " " + std::string(m.location.path) + ":" +
                       std::to_string(m.location.line) + ":" + std::to_string(m.location.column) + " " +
                       std::string(m.observed) + (m.matched ? " matched " : " ") + std::string(m.evidence);
    // Each related symbol is printed with the line of the related location at the same index, so
    // this loop expects both lists to be the same length.
    for (std::size_t i = 0; i < m.related_symbols().size(); ++i)
        text += " -> " + m.related_symbols()[i] + "@" + std::to_string(m.related_locations()[i].line);
    return text;
}

TEST(Measurements, ReadBackAsRecordedIncludingWidePositionsRelationsAndOtherPaths) {
    // 2^32 = 4294967296, so the line below must read back as 4294967301. A line kept in 32 bits
    // would wrap and read back as 5.
    constexpr std::uint64_t PAST_32_BITS = std::uint64_t{1} << 32;
    report::Measurements list;
    list.push_back(pending("r.a", "crate::f", 1, 8));
    report::PendingMeasurement wide = pending("r.b", "crate::f", PAST_32_BITS + 5, 2);
    wide.matched = true;
    list.push_back(std::move(wide));
    list.push_back(pending("r.a", "", 4, 0xFFFFFFFFu));  // the largest column is kept apart too
    report::PendingMeasurement related = pending("r.a", "crate::g", 9, 1);
    // One related symbol, crate::h, at src/h.rs:12:3. described prints only the line, so the
    // expected text ends in "-> crate::h@12".
    related.relations = report::MeasurementRelations{{"crate::h"}, {{"src/h.rs", 12, 3}}};
    list.push_back(std::move(related));
    // Another file, then the first again; evidence held by view, and texts of their own that are all empty.
    const std::string constant(EVIDENCE);
    list.push_back(
        placed(report::PendingMeasurement("crate::k", "3", report::PendingMeasurement::ConstantEvidence{constant}),
               "r.a", 2, 2, "src/k.rs"));
    // The symbol, observed value and evidence are all empty. The text then ends "3:1" followed by
    // two spaces: one before the empty observed value and one before the empty evidence.
    list.push_back(placed(report::PendingMeasurement("", "", ""), "r.a", 3, 1, "src/lib.rs"));

    const std::vector<std::string> expected = {
        R"(r.a crate::f src/lib.rs:1:8 3 {"scope":"source_authored"})",
        R"(r.b crate::f src/lib.rs:4294967301:2 3 matched {"scope":"source_authored"})",
        R"(r.a  src/lib.rs:4:4294967295 3 {"scope":"source_authored"})",
        R"(r.a crate::g src/lib.rs:9:1 3 {"scope":"source_authored"} -> crate::h@12)",
        R"(r.a crate::k src/k.rs:2:2 3 {"scope":"source_authored"})",
        R"(r.a  src/lib.rs:3:1  )",
    };
    // The copy is taken after every push and is checked against the same strings. It must
    // therefore carry the texts, the wide positions, the relations and the view-held evidence.
    const report::Measurements copy = list;
    ASSERT_EQ(list.size(), expected.size());
    ASSERT_EQ(copy.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(described(list[i]), expected[i]);
        EXPECT_EQ(described(copy[i]), expected[i]);
    }
    std::vector<std::string> iterated;
    // The range-for must give the same measurements, in the same order, as indexing does.
    for (const report::Measurement& m : list) iterated.push_back(described(m));
    EXPECT_EQ(iterated, expected);
}

// Each round keeps the same 100003 texts: one medium, 100000 numbered symbols, one long and one
// empty. The second round must add nothing new and must get back the numbers the first round got.
TEST(TextStore, EachDistinctTextOnceAcrossChunksAndLongTexts) {
    report::TextStore store;
    std::vector<std::uint32_t> numbers;
    const std::string medium_text(10000, 'm');  // longer than the first chunk's quarter
    const std::string long_text(1 << 20, 'x');  // longer than a chunk
    for (int round = 0; round < 2; ++round) {
        numbers.push_back(store.keep(medium_text));
        for (int i = 0; i < 100000; ++i) numbers.push_back(store.keep("symbol number " + std::to_string(i)));
        numbers.push_back(store.keep(long_text));
        numbers.push_back(store.keep(""));
    }
    // 100000 symbols plus the medium, long and empty texts makes 100003. The empty text counts as
    // a distinct entry.
    EXPECT_EQ(store.size(), 100003u);
    // numbers holds 2 × 100003 entries, so half is 100003 and entry i of round one lines up with
    // entry half + i of round two.
    const std::size_t half = numbers.size() / 2;
    for (std::size_t i = 0; i < half; ++i) EXPECT_EQ(numbers[i], numbers[half + i]);
    EXPECT_EQ(store[numbers[0]], medium_text);
    // Round one has the medium text at index 0 and symbols 0 to 99999 at indexes 1 to 100000, so
    // index 100000 is the last symbol. The long text is at 100001 and the empty text at 100002.
    EXPECT_EQ(store[numbers[100000]], "symbol number 99999");
    EXPECT_EQ(store[numbers[100001]], long_text);
    EXPECT_EQ(store[numbers[100002]], "");
}

}  // namespace
}  // namespace varkle::report_test
