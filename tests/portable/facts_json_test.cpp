// The JSON form of the fact records: exact compact text, round trips, and strict reading.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "portable/facts_json.hpp"

namespace varkle {
namespace {

using portable::to_json_text;

// Members come in a fixed order. Parameters are [name, type] pairs with an empty type when none is
// declared, tokens are the strings themselves, and body_range is a two-element array.
const char* const FUNCTION_TEXT =
    R"({"symbol":"m","location":{"path":"a.py","line":2,"column":5},"parameters":[["self",""],["a","int"]],)"
    R"("lines":3,"comments":1,"tokens":["return","identifier"],"body_range":[20,41]})";

// The function of FUNCTION_TEXT, its tokens the run [3, 5) of its facts' list.
portable::FunctionFact function_fact() {
    // Members in order: symbol, location, parameters, lines, comments, token run and body range.
    // The run [3, 5) of FILE_TOKENS is "return" and "identifier", the tokens FUNCTION_TEXT spells
    // out.
    return portable::FunctionFact{"m", {"a.py", 2, 5}, {{"self", ""}, {"a", "int"}}, 3, 1, {3, 5}, {20, 41}};
}
const std::vector<std::string> FILE_TOKENS = {"def", "identifier", ":", "return", "identifier"};

Result<portable::FunctionFact> read_function(std::string_view text) {
    // A scratch list for the tokens read. It is dropped, so only acceptance and the fact itself
    // are checked.
    std::vector<std::string> tokens;
    return json::read(text, [&](json::Reader& r) { return portable::read_function_fact(r, tokens); });
}

Result<portable::SourceAnalysis> read_analysis(std::string_view text) {
    return json::read(text, [](json::Reader& r) { return portable::read_source_analysis(r); });
}

TEST(PortableFactsJson, ExactTextsAndRoundTrips) {
    std::string function_text;
    json::Writer writer(function_text);
    portable::Facts holder{{function_fact()}, {}, FILE_TOKENS};
    // The fact holds only a run, so its tokens are passed beside it, taken from the holder's list.
    portable::write_json(writer, holder.functions[0], holder.tokens_of(holder.functions[0]));
    EXPECT_EQ(function_text, FUNCTION_TEXT);
    // The facts text holds functions and classes only; the file's token list is not written beside
    // them.
    EXPECT_EQ(to_json_text(holder), R"({"functions":[)" + function_text + R"(],"classes":[]})");
    EXPECT_EQ(to_json_text(portable::Facts{}), R"({"functions":[],"classes":[]})");
    EXPECT_EQ(to_json_text(portable::SourceStats{}), R"({"syntax_nodes":0,"functions":0,"normalized_tokens":0})");
    EXPECT_EQ(to_json_text(portable::ClassFact{"A", {"a.py", 1, 1}, 2, 3, 4, 1}),
              R"({"symbol":"A","location":{"path":"a.py","line":1,"column":1},"fields":2,"methods":3,)"
              R"("method_lines":4,"operations":1})");

    // Read back, each function's tokens are a run of their own after the previous function's.
    portable::SourceAnalysis analysis;
    // The runs [0, 2), [2, 2) and [2, 5) follow each other, with the middle one empty. This is the
    // layout reading rebuilds, so the round trip is exact.
    analysis.facts.functions = {function_fact(), function_fact(), function_fact()};
    analysis.facts.functions[0].tokens = {0, 2};
    analysis.facts.functions[1].tokens = {2, 2};
    analysis.facts.functions[2].tokens = {2, 5};
    analysis.facts.tokens = FILE_TOKENS;
    // A quote and a newline in the symbol must survive escaping.
    analysis.facts.classes.push_back(portable::ClassFact{"A\"\n", {"a.py", 1, 1}, 2, 3, 4, 1});
    analysis.errors.push_back(portable::SourceError{"parse error in a.py", {"a.py", 2, 5}});
    // The stats in order: syntax_nodes, functions, normalized_tokens.
    analysis.stats = portable::SourceStats{100, 3, 5};
    auto back = read_analysis(to_json_text(analysis));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, analysis);

    // A nested function's run inside its enclosing one's is read as a copy: the same lists, in runs of their own.
    analysis.facts.functions[1].tokens = {3, 5};
    // Function 1's run [3, 5) now lies inside function 2's run [0, 5). Each function is written
    // with its own tokens, so reading gives 2 + 2 + 5 = 9 tokens in separate runs.
    analysis.facts.functions[2].tokens = {0, 5};
    back = read_analysis(to_json_text(analysis));
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_EQ(back->facts.functions.size(), 3u);
    EXPECT_EQ(back->facts.tokens.size(), 9u);
    // Equality is by content, because the runs' positions differ from the written ones.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto read = back->facts.tokens_of(back->facts.functions[i]);
        const auto written = analysis.facts.tokens_of(analysis.facts.functions[i]);
        EXPECT_TRUE(std::equal(read.begin(), read.end(), written.begin(), written.end())) << i;
    }
}

TEST(PortableFactsJson, ReadingIsStrict) {
    const std::string text = FUNCTION_TEXT;
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string copy = text;
        // Each pattern must occur in FUNCTION_TEXT, and only its first occurrence is replaced.
        copy.replace(copy.find(from), from.size(), to);
        return copy;
    };
    EXPECT_TRUE(read_function(text).ok());
    // A location ignores keys of its own.
    EXPECT_TRUE(read_function(replaced(R"("column":5})", R"("column":5,"extra":[1]})")).ok());
    // Each variant breaks one rule. They cover an unknown or repeated member, a missing member,
    // and a negative, null or quoted count. They also cover a three-element range, tokens that are
    // not an array of strings, a parameter pair without its type, and a renamed location member.
    const std::vector<std::string> refused = {
        replaced(R"("lines":3,)", R"("lines":3,"extra":0,)"),
        replaced(R"("lines":3,)", R"("lines":3,"lines":3,)"),
        replaced(R"("lines":3,)", ""),
        replaced(R"("lines":3)", R"("lines":-3)"),
        replaced(R"("lines":3)", R"("lines":null)"),
        replaced(R"("lines":3)", R"("lines":"3")"),
        replaced("[20,41]", "[20,41,42]"),
        // A function's tokens as the range earlier versions stored, or with an element that is not a string.
        replaced(R"(["return","identifier"])", "[3,5]"),
        replaced(R"(["return","identifier"])", R"(["return",1])"),
        replaced(R"(["return","identifier"])", R"(["return",null])"),
        replaced(R"(["return","identifier"])", R"("return")"),
        replaced(R"(["self",""])", R"(["self"])"),
        replaced(R"("column":5)", R"("col":5)"),
    };
    for (const std::string& bad : refused) EXPECT_FALSE(read_function(bad).ok()) << bad;
}

// The fact records are objects only; a location keeps the array form every reader of it accepts.
TEST(PortableFactsJson, RecordsWrittenAsArraysAreRefused) {
    const std::string error = R"({"message":"m","location":{"path":"a.py","line":2,"column":5}})";
    const std::string stats = R"({"syntax_nodes":7,"functions":1,"normalized_tokens":0})";
    const std::string class_fact =
        R"({"symbol":"A","location":{"path":"a.py","line":1,"column":1},"fields":2,"methods":3,)"
        R"("method_lines":4,"operations":1})";
    // Builds an analysis text, appending more_facts inside facts after classes.
    auto analysis = [](const std::string& functions, const std::string& classes, const std::string& error_text,
                       const std::string& stats_text, const std::string& more_facts = "") {
        return R"({"facts":{"functions":[)" + functions + R"(],"classes":[)" + classes + "]" + more_facts +
               R"(},"errors":[)" + error_text + R"(],"stats":)" + stats_text + "}";
    };
    auto read = [](const std::string& text) { return read_analysis(text).ok(); };
    // The same records written as objects are read.
    EXPECT_TRUE(read(analysis(FUNCTION_TEXT, class_fact, error, stats)));
    // An error's location in the array form [path, line, column] is accepted.
    EXPECT_TRUE(read(analysis(FUNCTION_TEXT, class_fact, R"({"message":"m","location":["a.py",2,5]})", stats)));
    // Refused: the whole analysis, the facts, a function, a class, an error and the stats, each
    // written as an array, and a token list beside the functions.
    const std::vector<std::string> refused = {
        R"([{"functions":[],"classes":[]},[],)" + stats + "]",
        R"({"facts":[[],[]],"errors":[],"stats":)" + stats + "}",
        analysis(R"(["m",{"path":"a.py","line":2,"column":5},[],3,1,[],[20,41]])", "", "", stats),
        analysis("", R"(["A",{"path":"a.py","line":1,"column":1},2,3,4,1])", "", stats),
        analysis("", "", R"(["m",{"path":"a.py","line":2,"column":5}])", stats),
        analysis("", "", "", "[7,1,0]"),
        // The file's token list that earlier versions stored beside the functions.
        analysis(FUNCTION_TEXT, "", "", stats, R"(,"tokens":["a","b","c","d","e"])"),
    };
    for (const std::string& bad : refused) EXPECT_FALSE(read(bad)) << bad;
}

}  // namespace
}  // namespace varkle
