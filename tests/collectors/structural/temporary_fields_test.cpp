/*
 * Tests the temporary_fields collector, which reports classes whose nullable or optional fields
 * are used by few of their methods. Each expected line gives the field count, the method count,
 * possible_uses (fields times methods) and uses, where a use is counted at most once per method
 * and field. The collector is called with the same rule id the model was built for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/structural/structural.hpp"
#include "collectors/structural/structural_test_support.hpp"

namespace varkle::collectors::structural {
namespace {

using testing_support::model_of;
using testing_support::observation_lines;
using testing_support::rule;

// Expected lines end with the authored_nullable_field_use_v1 evidence; fields arrives already
// quoted and comma-joined.
std::string line(const std::string& head, const std::string& fields) {
    return head + R"( {"collector":"authored_nullable_field_use_v1","fields":[)" + fields + "]}";
}

// Job: fields=2 (cache, owner), methods=4, so possible_uses=2×4=8. uses=3 comes from owner in
// __init__ and cache and owner in run; the repeated cache in run adds nothing. Idle gives 1×2=2
// with one use in __init__. Bare and Plain yield no line.
TEST(TemporaryFields, PythonUsesCountOncePerMethodAndField) {
    // count is not temporary. run uses cache twice and owner across a spaced dot; longer names, a receiver
    // that ends in "self" and a mention in a string are no uses. Idle's field is touched by no method;
    // Bare has no method with a body.
    const auto model =
        model_of("python.temporary_fields",
                 {{"a.py",
                   "class Job:\n    cache: Optional[dict] = None\n    count: int = 0\n\n"
                   "    def __init__(self):\n        self.owner = None\n\n"
                   "    def run(self):\n        self.cache = {}\n        return self.cache or self . owner\n\n"
                   "    def other(self):\n        return self.cache_size + myself.owner + self.owners\n\n"
                   "    def text(self):\n        return 'self.cache'  # self.owner\n\n"
                   "class Idle:\n    def __init__(self):\n        self.slot = None\n\n"
                   "    def go(self):\n        return 1\n\n"
                   "class Bare:\n    later: Optional[int] = None\n\n"
                   "class Plain:\n    n: int = 0\n\n    def go(self):\n        return self.n\n"}});
    EXPECT_EQ(observation_lines(temporary_fields(rule("python.temporary_fields"), model)),
              (std::vector<std::string>{
                  line("a.py::Job a.py:1:1 fields=2 methods=4 possible_uses=8 uses=3", R"("cache","owner")"),
                  line("a.py::Idle a.py:18:1 fields=1 methods=2 possible_uses=2 uses=1", R"("slot")"),
              }));
}

// Cart: total, items and the optional constructor parameter owner make fields=3. The bodiless
// abstract_like is not a method, so methods=3 and possible_uses=9. uses=3 are this.total in the
// constructor, this.items in add, and this.total across the line break in clear; self.total is no
// use.
TEST(TemporaryFields, TypeScriptReadsThisAndCountsTheConstructor) {
    const auto model = model_of("typescript.temporary_fields",
                                {{"a.ts",
                                  "class Cart {\n  private total?: number;\n  items: string[] | null = null;\n"
                                  "  constructor(private owner?: string) { this.total = 0; }\n"
                                  "  abstract_like(): void;\n"
                                  "  add(x: string) { this.items?.push(x); self.total = 1; }\n"
                                  "  clear() { this\n    .total = undefined; }\n}\n"}});
    EXPECT_EQ(observation_lines(temporary_fields(rule("typescript.temporary_fields"), model)),
              (std::vector<std::string>{line("a.ts::Cart a.ts:1:1 fields=3 methods=3 possible_uses=9 uses=3",
                                             R"("items","owner","total")")}));
}

}  // namespace
}  // namespace varkle::collectors::structural
