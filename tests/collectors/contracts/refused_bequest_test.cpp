/*
 * Checks the refused-bequest judgement. rejection_stub decides from a method's compacted body
 * whether the override only refuses its inherited behaviour. refused_bequest walks a model built
 * by model_of from Python or TypeScript sources and reports each subclass whose overrides reject
 * base methods. Findings are compared through related_lines, one string per finding; line builds
 * the expected payload and the arrow pointing at the base's location.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/contracts/contracts.hpp"
#include "collectors/contracts/contracts_test_support.hpp"
#include "collectors/contracts/inheritance_judgements.hpp"

namespace varkle::collectors::contracts {
namespace {

using testing_support::model_of;
using testing_support::related_lines;

// A body counts as a stub only when its one statement is pass, return NotImplemented, raise
// NotImplementedError or NotImplemented, or throw new Error, whatever white space, braces,
// trailing semicolons or blanked string contents surround it. An ellipsis, an empty body, a second
// statement, a leading semicolon, NotImplementedError returned instead of raised, or another
// exception type makes it no stub.
TEST(RejectionStub, CompactedBodies) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"pass", true},
        {"\n        \n        pass\n", true},  // a docstring blanked by the code-only text
        {"return  \t NotImplemented", true},
        {"return NotImplementedError", false},
        {"raise NotImplementedError(        )", true},
        {"raise\u00a0NotImplemented", true},  // Unicode white space separates words too
        {"{ throw new Error('        '); }", true},
        {"{{ throw   new Error }};;", true},
        {"{ return NotImplemented; }", true},
        {"{ ; pass }", false},
        {"pass\n        return 1", false},
        {"...", false},
        {"{ }", false},
        {"", false},
        {"raise ValueError()", false},
        {"throw new TypeError()", false},
    };
    for (const auto& [body, stub] : cases) EXPECT_EQ(rejection_stub(body), stub) << body;
}

// Builds one expected finding: the subclass head, then the JSON payload with the base symbol, the
// collector id and the rejected names the caller has already quoted and joined, then " ->
// base@location" pointing at the base class.
std::string line(const std::string& head, const std::string& base, const std::string& rejected,
                 const std::string& related_at) {
    return head + R"( {"base":")" + base +
           R"(","collector":"authored_inherited_member_rejection_v1","rejected_members":[)" + rejected + "]} -> " +
           base + "@" + related_at;
}

TEST(RefusedBequest, PythonRejectedMembersInInheritedOrder) {
    const auto model =
        model_of("python.refused_bequest", {{"birds.py",
                                             "class Bird:\n"
                                             "    def __init__(self):\n        self.x = 1\n"
                                             "    def fly(self):\n        return 1\n"
                                             "    def eat(self):\n        return 2\n"
                                             "    def sing(self):\n        return 3\n"
                                             "class Penguin(Bird):\n"
                                             "    def fly(self):\n        \"\"\"Cannot.\"\"\"\n"
                                             "        raise NotImplementedError('penguins walk')\n"
                                             "    def sing(self):\n        ...\n"
                                             "class Ostrich(Bird):\n"
                                             "    def fly(self):\n        pass\n"
                                             "    def fly(self):\n        return 0\n"
                                             "    def eat(self):\n        return NotImplemented\n"
                                             "class Nest(Egg):\n    pass\n"},
                                            {"eggs.py", "class Egg:\n    def __init__(self):\n        pass\n"}});
    // inherited_members=3 counts Bird's fly, eat and sing, so the constructor is left out.
    // Penguin's sing body is an ellipsis, which is no stub, so only fly is rejected. Ostrich
    // rejects fly and eat, listed in Bird's order. Nest reports nothing, since it overrides
    // nothing of Egg.
    EXPECT_EQ(related_lines(refused_bequest(model)),
              (std::vector<std::string>{
                  line("birds.py::Penguin birds.py:10:1 inherited_members=3 unused_members=1", "birds.py::Bird",
                       R"("fly")", "birds.py:1:1"),
                  // The first method of a name decides.
                  line("birds.py::Ostrich birds.py:16:1 inherited_members=3 unused_members=2", "birds.py::Bird",
                       R"("fly","eat")", "birds.py:1:1"),
              }));
}

TEST(RefusedBequest, TypeScriptThrowingOverridesAndRepeatedBaseMethods) {
    const auto model = model_of("typescript.refused_bequest",
                                {{"a.ts",
                                  "abstract class Shape {\n  constructor() {}\n  area(): number { return 0; }\n"
                                  "  draw(): void;\n  draw(x?: number): void {}\n}\n"
                                  "class Point extends Shape {\n  area(): number { throw new Error('no area'); }\n"
                                  "  draw(): void { throw new Error(); }\n}\n"}});
    // Shape's draw appears twice, as a signature and as an implementation, and both are counted.
    // With the constructor excluded, inherited_members is 3, and Point's single throwing draw
    // rejects both, giving unused_members=3 with "draw" listed twice.
    EXPECT_EQ(related_lines(refused_bequest(model)),
              (std::vector<std::string>{line("a.ts::Point a.ts:7:1 inherited_members=3 unused_members=3", "a.ts::Shape",
                                             R"("area","draw","draw")", "a.ts:1:1")}));
}

}  // namespace
}  // namespace varkle::collectors::contracts
