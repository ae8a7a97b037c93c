/*
 * Tests the repeated_dispatch collector, which groups functions whose match or switch clauses
 * carry the same ordered label sequence. group_lines flattens each observation into one string
 * holding its symbol, location, the sites and arms_per_site measurements, the case_labels evidence
 * and its related symbols. It also checks that every observation has that shape. Each test builds
 * a model from in-memory Python or TypeScript sources and compares the flattened lines, in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/structural/structural.hpp"
#include "collectors/structural/structural_test_support.hpp"
#include "json/writer.hpp"

namespace varkle::collectors::structural {
namespace {

using testing_support::model_of;

// symbol path:line:column measurements evidence, then " | " and each related symbol with its location.
std::vector<std::string> group_lines(const Observations& observations) {
    std::vector<std::string> lines;
    for (const evidence::Observation& o : observations) {
        // When an observation carries no case_labels evidence, a default json::Value is compacted
        // in its place, so the line still ends with that value's text.
        std::string line =
            o.symbol + " " + o.location.path + ":" + std::to_string(o.location.line) + ":" +
            std::to_string(o.location.column) + " sites=" + std::to_string(o.measurements.at("sites")) +
            " arms=" + std::to_string(o.measurements.at("arms_per_site")) + " " +
            json::compact(o.evidence.find("case_labels") ? *o.evidence.find("case_labels") : json::Value());
        // Exactly two measurements, sites and arms_per_site, are expected; any further key fails
        // the test.
        EXPECT_EQ(o.measurements.size(), 2u);
        EXPECT_EQ(json::compact(*o.evidence.find("collector")), R"("authored_repeated_case_labels_v1")");
        // Related symbols and locations are parallel lists, so the loop below indexes both with
        // the same i and appends each pair as " | symbol path:line:column".
        EXPECT_EQ(o.related_symbols.size(), o.related_locations.size());
        for (std::size_t i = 0; i < o.related_symbols.size(); ++i)
            line += " | " + o.related_symbols[i] + " " + o.related_locations[i].path + ":" +
                    std::to_string(o.related_locations[i].line) + ":" + std::to_string(o.related_locations[i].column);
        lines.push_back(line);
    }
    return lines;
}

// Traced against the expectation: area's labels come out as Shape.Circle and _ with their spacing
// removed, and the Point(x=0) clause is left out, hence arms=2. area, outer and inner make
// sites=3. lone keeps only 1|2 because the guarded clause is dropped, and both string labels of
// named are blank.
TEST(RepeatedDispatch, PythonGroupsByExactLabelSequence) {
    // outer holds no clause of its own: the nested function's count for it too. swap has the same labels in
    // another order; lone shares its sequence with nobody and still yields a group.
    const auto model =
        model_of("python.repeated_dispatch",
                 {{"b.py",
                   "def area(s):\n    match s:\n        case Shape . Circle:\n            pass\n"
                   "        case Point(x=0):\n            pass\n        case _ :\n            pass\n\n"
                   "def outer():\n    def inner(s):\n        match s:\n            case Shape.Circle:\n"
                   "                pass\n            case _:\n                pass\n    return inner\n\n"
                   "def swap(s):\n    match s:\n        case _:\n            pass\n        case Shape.Circle:\n"
                   "            pass\n\n"
                   "def lone(s):\n    match s:\n        case 1 | 2: pass\n        case 3 if s == 3: pass\n"},
                  {"a.py",
                   "def named(s):\n    match s:\n        case 'on':\n            pass\n"
                   "        case \"off\": pass\n"}});
    // The expected groups run in ascending order of their compact label text, not by file or by
    // site count.
    EXPECT_EQ(group_lines(repeated_dispatch(model)),
              (std::vector<std::string>{
                  R"(a.py::named a.py:1:1 sites=1 arms=2 ["",""])",
                  R"(b.py::lone b.py:26:1 sites=1 arms=1 ["1|2"])",
                  R"(b.py::area b.py:1:1 sites=3 arms=2 ["Shape.Circle","_"] | b.py::outer b.py:10:1)"
                  R"( | b.py::inner b.py:11:5)",
                  R"(b.py::swap b.py:19:1 sites=1 arms=2 ["_","Shape.Circle"])",
              }));
}

TEST(RepeatedDispatch, TypeScriptClausesOpenTheirLineAndStringLabelsAreBlank) {
    // In g the second clause shares a line with the first; h switches over other strings than f.
    const auto model =
        model_of("typescript.repeated_dispatch",
                 {{"a.ts",
                   "function f(k: string) {\n  switch (k) {\n    case 'a':\n      return 1;\n"
                   "    case 'b': return 2;\n  }\n}\n"
                   "function g(c: Color) {\n  switch (c) {\n    case Color.Red: return 1; case Color.Blue:"
                   " return 2;\n    case x == 1 ? 2 : 3:\n  }\n}\n"
                   "function h(k: string) {\n  switch (k) {\n    case \"x\": break;\n"
                   "    case `y`: break;\n  }\n}\n"
                   "function none() { return 0; }\n"}});
    // f and h group because their string labels are blank, giving sites=2 with h related. g keeps
    // only Color.Red, since Color.Blue does not open its line and the conditional-expression label
    // is not kept. none has no switch and yields nothing.
    EXPECT_EQ(group_lines(repeated_dispatch(model)),
              (std::vector<std::string>{
                  R"(a.ts::f a.ts:1:1 sites=2 arms=2 ["",""] | a.ts::h a.ts:14:1)",
                  R"(a.ts::g a.ts:8:1 sites=1 arms=1 ["Color.Red"])",
              }));
}

}  // namespace
}  // namespace varkle::collectors::structural
