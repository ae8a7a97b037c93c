// The JSON form of the fact records: exact compact text, round trips, and strict reading.

#include <gtest/gtest.h>

#include "portable/facts_json.hpp"

namespace varkle {
namespace {

using portable::to_json_text;

const char* const FUNCTION_TEXT =
    R"({"symbol":"m","location":{"path":"a.py","line":2,"column":5},"parameters":[["self",""],["a","int"]],)"
    R"("lines":3,"comments":1,"tokens":[3,5],"body_range":[20,41]})";

portable::FunctionFact function_fact() {
    return portable::FunctionFact{"m", {"a.py", 2, 5}, {{"self", ""}, {"a", "int"}}, 3, 1, {3, 5}, {20, 41}};
}

Result<portable::FunctionFact> read_function(std::string_view text) {
    return json::read(text, [](json::Reader& r) { return portable::read_function_fact(r); });
}

TEST(PortableFactsJson, ExactTextsAndRoundTrips) {
    EXPECT_EQ(to_json_text(function_fact()), FUNCTION_TEXT);
    EXPECT_EQ(to_json_text(portable::Facts{}), R"({"functions":[],"classes":[],"tokens":[]})");
    EXPECT_EQ(to_json_text(portable::SourceStats{}), R"({"syntax_nodes":0,"functions":0,"normalized_tokens":0})");
    EXPECT_EQ(to_json_text(portable::ClassFact{"A", {"a.py", 1, 1}, 2, 3, 4, 1}),
              R"({"symbol":"A","location":{"path":"a.py","line":1,"column":1},"fields":2,"methods":3,)"
              R"("method_lines":4,"operations":1})");

    portable::SourceAnalysis analysis;
    analysis.facts.functions.push_back(function_fact());
    analysis.facts.tokens = {"def", "identifier", ":", "return", "identifier"};
    analysis.facts.classes.push_back(portable::ClassFact{"A\"\n", {"a.py", 1, 1}, 2, 3, 4, 1});
    analysis.errors.push_back(portable::SourceError{"parse error in a.py", {"a.py", 2, 5}});
    analysis.stats = portable::SourceStats{100, 1, 2};
    const auto back = json::read(to_json_text(analysis),
                                 [](json::Reader& r) { return portable::read_source_analysis(r); });
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, analysis);
}

TEST(PortableFactsJson, ReadingIsStrict) {
    const std::string text = FUNCTION_TEXT;
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string copy = text;
        copy.replace(copy.find(from), from.size(), to);
        return copy;
    };
    EXPECT_TRUE(read_function(text).ok());
    // A location ignores keys of its own.
    EXPECT_TRUE(read_function(replaced(R"("column":5})", R"("column":5,"extra":[1]})")).ok());
    const std::vector<std::string> refused = {
        replaced(R"("lines":3,)", R"("lines":3,"extra":0,)"),
        replaced(R"("lines":3,)", R"("lines":3,"lines":3,)"),
        replaced(R"("lines":3,)", ""),
        replaced(R"("lines":3)", R"("lines":-3)"),
        replaced(R"("lines":3)", R"("lines":null)"),
        replaced(R"("lines":3)", R"("lines":"3")"),
        replaced("[20,41]", "[20,41,42]"),
        // Token lists as earlier versions stored them, in each function.
        replaced("[3,5]", R"(["return","identifier"])"),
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
    auto analysis = [](const std::string& functions, const std::string& classes, const std::string& error_text,
                       const std::string& stats_text, const std::string& tokens = R"("a","b","c","d","e")") {
        return R"({"facts":{"functions":[)" + functions + R"(],"classes":[)" + classes + R"(],"tokens":[)" + tokens +
               R"(]},"errors":[)" + error_text + R"(],"stats":)" + stats_text + "}";
    };
    auto read = [](const std::string& text) {
        return json::read(text, [](json::Reader& r) { return portable::read_source_analysis(r); }).ok();
    };
    EXPECT_TRUE(read(analysis(FUNCTION_TEXT, class_fact, error, stats)));
    EXPECT_TRUE(read(analysis(FUNCTION_TEXT, class_fact, R"({"message":"m","location":["a.py",2,5]})", stats)));
    const std::vector<std::string> refused = {
        R"([{"functions":[],"classes":[]},[],)" + stats + "]",
        R"({"facts":[[],[]],"errors":[],"stats":)" + stats + "}",
        analysis(R"(["m",{"path":"a.py","line":2,"column":5},[],3,1,[],[20,41]])", "", "", stats),
        analysis("", R"(["A",{"path":"a.py","line":1,"column":1},2,3,4,1])", "", stats),
        analysis("", "", R"(["m",{"path":"a.py","line":2,"column":5}])", stats),
        analysis("", "", "", "[7,1,0]"),
        // A function's tokens past the end of the file's list.
        analysis(FUNCTION_TEXT, "", "", stats, R"("a","b","c","d")"),
    };
    for (const std::string& bad : refused) EXPECT_FALSE(read(bad)) << bad;
}

}  // namespace
}  // namespace varkle
