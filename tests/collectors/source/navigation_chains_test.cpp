#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/source/source.hpp"
#include "collectors/structural/structural_test_support.hpp"

namespace varkle::collectors::source {
namespace {

using structural::testing_support::model_of;
using structural::testing_support::observation_lines;

std::vector<std::string> chains(const std::string& rule_id, const input::FileMap& files) {
    const model::SourceModel model = model_of(rule_id, files);
    input::Input input;
    input.files = files;
    Observations seen;
    auto visited =
        visit_navigation_chains(model, input, [&](evidence::Observation o) { seen.push_back(std::move(o)); });
    EXPECT_TRUE(visited.ok()) << visited.error();
    return observation_lines(seen);
}

std::string chain(const std::string& at, const std::string& transitions, const std::string& expression) {
    const std::string path = at.substr(0, at.find(':'));
    const std::string line = at.substr(at.find(':') + 1, at.rfind(':') - at.find(':') - 1);
    return path + "::navigation@" + line + " " + at + " transitions=" + transitions +
           R"( {"collector":"source_navigation_chain_v1","expression":")" + expression + R"("})";
}

struct Case {
    const char* rule;
    const char* path;
    const char* text;
    std::vector<std::string> expected;
};

TEST(NavigationChains, ExpressionsTransitionsAndPositions) {
    const std::vector<Case> cases = {
        {"python.navigation_chains",
         "a.py",
         "total = order.customer.address.city\n",
         {chain("a.py:1:9", "3", "order.customer.address.city")}},
        // Columns count the characters of the file's line, not the bytes of the masked literal.
        {"python.navigation_chains", "a.py", "s = 'ü'; a.b.c\n", {chain("a.py:1:10", "2", "a.b.c")}},
        // The decimal point inside the argument list counts; the number alone is no expression.
        {"python.navigation_chains",
         "a.py",
         "v = value.scale(1.5).real + 3.14\n",
         {chain("a.py:1:5", "3", "value.scale(1.5).real")}},
        // A nested call ends the expression at the argument list that holds it.
        {"python.navigation_chains", "a.py", "x.f(g(y)).z\n", {chain("a.py:1:1", "1", "x.f")}},
        {"typescript.navigation_chains",
         "a.ts",
         "a?.b?.c;\nrepo.find(id).owner;\nq.r + s.t;\n",
         {chain("a.ts:1:1", "2", "a?.b?.c"), chain("a.ts:2:1", "2", "repo.find(id).owner"),
          chain("a.ts:3:1", "1", "q.r"), chain("a.ts:3:7", "1", "s.t")}},
        // Each segment needs its identifier before the dot on the same line.
        {"typescript.navigation_chains", "a.ts", "builder\n  .build();\n", {}},
        // Imports, comments and strings are blank; code inside an interpolation stays.
        {"python.navigation_chains",
         "a.py",
         "import a.b.c\n# x.y.z\nv = 'p.q.r'\nw = f'lit.a.b {real.x.y}'\n",
         {chain("a.py:4:16", "2", "real.x.y")}},
        {"typescript.navigation_chains",
         "a.ts",
         "import { x } from 'a.b';\n// x.y.z\nconst t = `p.q ${real.x}`;\n",
         {chain("a.ts:3:18", "1", "real.x")}},
        // A carriage return ends its line; the next line starts at column 1.
        {"python.navigation_chains",
         "a.py",
         "a.b\r\nc.d\r\n",
         {chain("a.py:1:1", "1", "a.b"), chain("a.py:2:1", "1", "c.d")}},
        {"rust.navigation_chains",
         "src/lib.rs",
         "fn f() { let s = \"x.y\"; a.b.c(); } // p.q\n",
         {chain("src/lib.rs:1:25", "2", "a.b.c()")}},
    };
    for (const Case& c : cases) EXPECT_EQ(chains(c.rule, {{c.path, c.text}}), c.expected) << c.text;
}

TEST(NavigationChains, AsciiCodeIsReadAsTheExpressionReadsIt) {
    // ASCII code is scanned without the expression; code holding other characters is searched with it. The
    // same lines must give the same chains either way.
    const std::string lines =
        "u = a?.b(c)(d).e;\n"
        "w = x1.y2 ? p.q : r;\n"
        "z = f(a.b\n, c).d;\n"
        "k = 1.5 + n.m(o(p)).q + s.t(u\n);\n"
        "g = c.x9 + _x._y.$z + h?.(i) + v?.w;\n"
        "y = m?.n ?? t.u?.[0];\n";
    const std::vector<std::string> ascii = chains("typescript.navigation_chains", {{"a.ts", lines}});
    EXPECT_EQ(ascii.size(), 11u);
    EXPECT_EQ(chains("typescript.navigation_chains", {{"a.ts", lines + "const é = 0;\n"}}), ascii);
}

TEST(NavigationChains, FilesInPathOrderAndAMissingCodeEndsTheWalkAfterEarlierFiles) {
    const input::FileMap files = {{"b.py", "b.c\n"}, {"a.py", "a.b\n"}};
    EXPECT_EQ(chains("python.navigation_chains", files),
              (std::vector<std::string>{chain("a.py:1:1", "1", "a.b"), chain("b.py:1:1", "1", "b.c")}));

    const model::SourceModel model = model_of("python.navigation_chains", {{"a.py", "a.b\n"}});
    input::Input input;
    input.files = files;
    Observations seen;
    auto visited =
        visit_navigation_chains(model, input, [&](evidence::Observation o) { seen.push_back(std::move(o)); });
    ASSERT_FALSE(visited.ok());
    EXPECT_EQ(visited.error(), "missing authored code for b.py");
    EXPECT_EQ(observation_lines(seen), std::vector<std::string>{chain("a.py:1:1", "1", "a.b")});
}

}  // namespace
}  // namespace varkle::collectors::source
