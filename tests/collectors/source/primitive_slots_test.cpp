/*
 * Checks that primitive_slots reports each class or interface that has annotated slots. For each
 * one it gives how many of those annotations are primitive types of the rule's language
 * (raw_slots) out of all annotated slots (total_slots), for Python and TypeScript models.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/source/source.hpp"
#include "collectors/structural/structural_test_support.hpp"

namespace varkle::collectors::source {
namespace {

using structural::testing_support::model_of;
using structural::testing_support::observation_lines;
using structural::testing_support::rule;

// Builds the expected line: the symbol, location and counts given in head, followed by the
// evidence JSON carrying the given language.
std::string slots(const std::string& head, const std::string& language) {
    return head + R"( {"collector":"authored_primitive_annotations_v1","language":")" + language +
           R"(","scope":"annotated class slots"})";
}

TEST(PrimitiveSlots, PrimitiveFieldsPerClassWithFields) {
    const auto python =
        model_of("python.primitive_slots", {{"a.py",
                                             "class Item:\n    name: str\n    count: int\n    tags: list[str]\n\n"
                                             "class Empty:\n    def run(self):\n        pass\n"}});
    // str and int count as primitive and list[str] does not, so Item gives 2 of 3; Empty has a
    // method but no annotated slot and yields no line at all.
    EXPECT_EQ(observation_lines(primitive_slots(rule("python.primitive_slots"), python)),
              std::vector<std::string>{slots("a.py::Item a.py:1:1 raw_slots=2 total_slots=3", "python")});

    const auto typescript = model_of("typescript.primitive_slots",
                                     {{"a.ts", "class A {\n  a: string;\n  b: number;\n}\ninterface B { c: Date }\n"}});
    // The interface is reported too: its one slot is typed Date, which is not primitive, giving 0
    // of 1.
    EXPECT_EQ(observation_lines(primitive_slots(rule("typescript.primitive_slots"), typescript)),
              (std::vector<std::string>{slots("a.ts::A a.ts:1:1 raw_slots=2 total_slots=2", "typescript"),
                                        slots("a.ts::B a.ts:5:1 raw_slots=0 total_slots=1", "typescript")}));
    // The language is the rule id's part before its first ".": Python's primitives are not TypeScript's.
    EXPECT_EQ(observation_lines(primitive_slots(rule("typescript.primitive_slots"), python)),
              std::vector<std::string>{slots("a.py::Item a.py:1:1 raw_slots=0 total_slots=3", "typescript")});
}

}  // namespace
}  // namespace varkle::collectors::source
