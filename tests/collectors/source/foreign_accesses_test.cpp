#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/source/source.hpp"
#include "collectors/structural/structural_test_support.hpp"

namespace varkle::collectors::source {
namespace {

using structural::testing_support::model_of;
using structural::testing_support::observation_lines;

std::vector<std::string> accesses(const std::string& rule_id, const input::FileMap& files) {
    input::Input input;
    input.files = files;
    auto found = foreign_accesses(model_of(rule_id, files), input);
    EXPECT_TRUE(found.ok()) << found.error();
    return found.ok() ? observation_lines(*found) : std::vector<std::string>{};
}

std::string line(const std::string& path, const std::string& at, int foreign, int total) {
    return path + "::foreign-member-accesses " + path + ":" + at + " foreign_accesses=" + std::to_string(foreign) +
           " total_accesses=" + std::to_string(total) +
           R"( {"collector":"source_member_ownership_v1","owned_receivers":["self","cls","this","Self","super"]})";
}

TEST(ForeignAccesses, CountsPerFileLocatedAtTheFirstForeignReceiver) {
    // self.a.b: self is owned, a is foreign; a comment, a string and super().run() hold no access.
    EXPECT_EQ(accesses("python.foreign_accesses",
                       {{"m.py", "def f(self):\n    # x.y\n    s = 'p.q'\n    super().run()\n    return self.a.b\n"},
                        {"n.py", "def g(cls):\n    return cls.x, cls.y\n"},
                        {"o.py", "x = 1\n"},
                        // The receiver starts at a word boundary: é is a word character, so éa.b has no access.
                        {"p.py", "x = éa.b\n"}}),
              (std::vector<std::string>{line("m.py", "5:17", 1, 2), line("n.py", "2:12", 0, 2)}));
    // this?.x is the class's own; a receiver needs its dot right after it.
    EXPECT_EQ(accesses("typescript.foreign_accesses", {{"a.ts", "this?.x;\nother?.y;\nfar\n  .z;\n"}}),
              std::vector<std::string>{line("a.ts", "2:1", 1, 2)});
    EXPECT_EQ(accesses("rust.foreign_accesses", {{"src/lib.rs", "fn f() { Self::new(); }\n"}}),
              std::vector<std::string>{});
}

TEST(ForeignAccesses, AsciiCodeIsReadAsTheExpressionReadsIt) {
    // ASCII code is scanned without the expression; a twin holding other characters is searched with it. The
    // receivers here: a (twice), b, x1, p, q, this; not 9, c9d's inner letters, r (no dot) or s (two '?').
    const std::string lines = "u = a.b.c + a?.d\nv = 9 .e + x1.f(p.g)\nw = c9d + r + s ?? q?.h + this.k\n";
    const std::vector<std::string> ascii = accesses("typescript.foreign_accesses", {{"a.ts", lines}});
    EXPECT_EQ(ascii, std::vector<std::string>{line("a.ts", "1:5", 6, 7)});
    EXPECT_EQ(accesses("typescript.foreign_accesses", {{"a.ts", lines + "const é = 0;\n"}}), ascii);
}

TEST(ForeignAccesses, MissingCodeIsTheRuleError) {
    input::Input input;
    input.files = {{"a.py", "a.b\n"}, {"b.py", "b.c\n"}};
    auto found = foreign_accesses(model_of("python.foreign_accesses", {{"a.py", "a.b\n"}}), input);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error(), "missing authored code for b.py");
}

}  // namespace
}  // namespace varkle::collectors::source
