// The Python and TypeScript pattern rules in process: the slots of a function, the order and overlap of
// duplicate pairs, and the two budgets at their edges.

#include <gtest/gtest.h>

#include <cstdint>

#include "portable/rules/clumps.hpp"
#include "portable/rules/duplicates.hpp"
#include "portable_fixture.hpp"

namespace varkle {
namespace {

using portable::FunctionFact;
using portable_test::Corpus;
using portable_test::error_lines;
using portable_test::measurement_lines;

// The receivers self, cls and this are dropped whatever their type, ":Window" included. The second
// ("a", "int") is dropped as a repeat, while ("b", "str") and ("b", "int") both stay because their
// types differ.
TEST(PortablePatterns, SlotsLeaveOutReceiversAndRepeats) {
    FunctionFact function;
    function.parameters = {{"self", ""}, {"b", "str"}, {"a", "int"}, {"cls", ""},
                           {"this", ":Window"}, {"b", "int"}, {"a", "int"}, {"*rest", ""}};
    // Slots come out sorted by name and then by type, so "*rest" leads, since '*' sorts before
    // letters, and ("b", "int") precedes ("b", "str").
    EXPECT_EQ(portable::rules::function_slots(function),
              (std::vector<patterns::NamedPair>{{"*rest", ""}, {"a", "int"}, {"b", "int"}, {"b", "str"}}));
}

// Sets only the symbol, a location at column 1 and the body range, which is empty unless given;
// every other field keeps its default.
FunctionFact fact(const std::string& symbol, const std::string& path, std::uint64_t line,
                  portable::ByteRange body = {}) {
    FunctionFact function;
    function.symbol = symbol;
    function.location = report::Location{path, line, 1};
    function.body_range = body;
    return function;
}

TEST(PortablePatterns, OrderedFunctionsComparesSymbolThenPathThenLine) {
    struct Case {
        FunctionFact given_first, given_second;
        bool swapped;
    };
    const Case cases[] = {
        {fact("zeta", "a.py", 1), fact("alpha", "b.py", 1), true},
        {fact("alpha", "b.py", 1), fact("zeta", "a.py", 1), false},
        {fact("run", "b.py", 1), fact("run", "a.py", 9), true},
        {fact("run", "a.py", 10), fact("run", "a.py", 9), true},  // lines compare as numbers
        {fact("run", "a.py", 3, {5, 9}), fact("run", "a.py", 3, {1, 4}), false},  // equal keys keep the order
    };
    for (const Case& c : cases) {
        const auto [first, second] = portable::rules::ordered_functions(c.given_first, c.given_second);
        // Pointers are compared, so the pair must point at the given facts themselves.
        EXPECT_EQ(first, c.swapped ? &c.given_second : &c.given_first) << c.given_first.symbol;
        EXPECT_EQ(second, c.swapped ? &c.given_first : &c.given_second) << c.given_first.symbol;
    }
}

// Each case is checked in both argument orders. {10, 30} and {30, 50} meet at 30 without sharing a
// byte, and equal ranges in different files do not count.
TEST(PortablePatterns, OverlapNeedsSharedBytesOfOneFile) {
    using portable::rules::overlapping_functions;
    EXPECT_TRUE(overlapping_functions(fact("outer", "a.py", 1, {10, 90}), fact("inner", "a.py", 2, {30, 50})));
    EXPECT_TRUE(overlapping_functions(fact("inner", "a.py", 2, {30, 50}), fact("outer", "a.py", 1, {10, 90})));
    EXPECT_FALSE(overlapping_functions(fact("f", "a.py", 1, {10, 30}), fact("g", "a.py", 2, {30, 50})));
    EXPECT_FALSE(overlapping_functions(fact("f", "a.py", 1, {10, 90}), fact("g", "b.py", 1, {10, 90})));
}

// With one indent this is the body of a top-level def, and with a second it is the body of a
// nested def, so inner and copy get token-identical bodies.
const char* const SUMMING_BODY =
    "    total = 0\n"
    "    for value in values:\n"
    "        if value > 0:\n"
    "            total += value * 2\n"
    "    return total\n";

// Prefixes four spaces to each line, and every line, the last included, must end in a newline:
// "x\ny\n" becomes "    x\n    y\n".
std::string indented(const std::string& text) {
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        result += "    " + text.substr(at, end + 1 - at);
        at = end + 1;
    }
    return result;
}

// copy is paired with inner at 17 of 17 tokens and with outer at 17 of 28, outer adding 11 tokens
// of its own. No line pairs outer with inner, although outer holds all of inner's bytes.
TEST(PortablePatterns, NestedFunctionIsNeverPairedWithTheOneAroundIt) {
    Corpus corpus("python", {{"a.py", "def outer(values):\n" + indented(std::string("def inner(values):\n") +
                                                                           SUMMING_BODY) +
                                          "    return inner(values)\n"},
                             {"b.py", std::string("def copy(values):\n") + SUMMING_BODY}});
    auto& policy = corpus.captured().input.policy;
    // One basis point keeps a low similarity from explaining the missing outer–inner pair.
    policy.rules.at("python.duplicate_functions").parameters["minimum_similarity_basis_points"] = 1;
    policy.resolved.active_rule_ids = {"python.duplicate_functions"};
    const report::Report report = corpus.scan();
    EXPECT_EQ(measurement_lines(report), (std::vector<std::string>{
        R"(python.duplicate_functions copy b.py:1:1 {"intersection":17,"union":17})",
        R"(python.duplicate_functions copy b.py:1:1 {"intersection":17,"union":28})",
    }));
    EXPECT_EQ(report.measurements[0].related_symbols(), std::vector<std::string>{"inner"});
    EXPECT_EQ(report.measurements[1].related_symbols(), std::vector<std::string>{"outer"});
}

// Two copies of a nest of 32 functions, the deepest compared: every body is a run of its file's tokens, the second
// file's after the first's, and the pairs are those of each function's own list (figures of separate lists).
TEST(PortablePatterns, NestsAtTheLimitPairAcrossFilesAsSeparateLists) {
    std::string nest;
    for (int i = 0; i < 32; ++i) nest += "function f(a: number) {\n";
    nest += "return a;\n";
    for (int i = 0; i < 32; ++i) nest += "}\n";
    Corpus corpus("typescript", {{"a.ts", nest}, {"b.ts", nest}});
    corpus.captured().input.policy.resolved.active_rule_ids = {"typescript.duplicate_functions"};
    const report::Report report = corpus.scan();
    EXPECT_EQ(error_lines(report), std::vector<std::string>{});
    const std::vector<std::string> lines = measurement_lines(report);
    ASSERT_EQ(lines.size(), 182u);
    const std::string rule = "typescript.duplicate_functions f ";
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{rule + R"(a.ts:30:1 {"intersection":20,"union":20})",
                                        rule + R"(a.ts:29:1 {"intersection":29,"union":29})",
                                        rule + R"(a.ts:28:1 {"intersection":38,"union":38})"}));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{rule + R"(a.ts:5:1 {"intersection":245,"union":281})",
                                        rule + R"(a.ts:6:1 {"intersection":236,"union":281})"}));
    // No a.ts function is paired with another in a.ts, since any two of the nest overlap.
    for (const auto& m : report.measurements) EXPECT_EQ(m.related_locations()[0].path, "b.ts");
}

TEST(PortablePatterns, GroupBudgetOfOneServesExactlyOneGroup) {
    const std::string three = "def f(a: int, b: int, c: int):\n    pass\n";
    Corpus one("python", {{"a.py", three}});
    // A three-slot function's one group fits a budget of one, so this single-file scan reports no
    // error.
    one.captured().input.policy.limits.maximum_group_combinations = 1;
    EXPECT_EQ(error_lines(one.scan()), std::vector<std::string>{});

    // The second function's only group is the one over the budget; functions with too few slots cost nothing.
    Corpus two("python", {{"a.py", three}, {"b.py", "def g(self, a: int, b: int):\n    pass\n" + three}});
    two.captured().input.policy.limits.maximum_group_combinations = 1;
    const report::Report report = two.scan();
    EXPECT_EQ(error_lines(report), std::vector<std::string>{"maximum_group_combinations budget exceeded"});
    // After the budget error no data_clumps measurement is recorded at all, not even for the group
    // that fit.
    for (const auto& m : report.measurements) EXPECT_NE(m.rule_id, "python.data_clumps");
}

}  // namespace
}  // namespace varkle
