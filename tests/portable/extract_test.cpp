// Fact extraction of single files: what counts as a function or class, the order of the facts, body lines,
// comment lines and tokens, parameters, byte positions, and what the rule needs switch off.

#include <gtest/gtest.h>

#include <span>

#include "portable/facts_json.hpp"
#include "portable_fixture.hpp"

namespace varkle {
namespace {

using portable_test::analyze;

std::vector<std::string> function_lines(const portable::SourceAnalysis& analysis) {
    std::vector<std::string> lines;
    for (const auto& f : analysis.facts.functions) {
        lines.push_back(f.symbol + " " + portable_test::where(f.location) + " lines " + std::to_string(f.lines) +
                        " comments " + std::to_string(f.comments));
    }
    return lines;
}

std::string parameter_text(const portable::FunctionFact& function) {
    std::string text;
    for (const auto& parameter : function.parameters) {
        text += (text.empty() ? "" : " ") + parameter.name + (parameter.type.empty() ? "" : "|" + parameter.type);
    }
    return text;
}

std::string joined(std::span<const std::string> tokens) {
    std::string text;
    for (const auto& token : tokens) text += (text.empty() ? "" : " ") + token;
    return text;
}

TEST(PortableExtract, LambdasAndClassExpressionsCountOnceAndObjectMethodsNotAtAll) {
    // The keywords `lambda` and `class` share their kinds with the nodes they open.
    const auto python = analyze("python", "a.py", "f = lambda: 0\ng = lambda x: lambda: x\n");
    EXPECT_EQ(python.stats.functions, 3u);
    EXPECT_EQ(python.facts.functions.size(), 3u);

    const auto typescript = analyze(
        "typescript", "a.ts", "const A = class { m() { return 1; } };\nconst o = { m() { return () => 1; } };\n");
    EXPECT_EQ(typescript.stats.functions, 2u);  // the class method and the arrow function
    ASSERT_EQ(typescript.facts.classes.size(), 1u);
    EXPECT_EQ(typescript.facts.classes[0].symbol, "<anonymous>");
    EXPECT_EQ(typescript.facts.classes[0].methods, 1u);
}

TEST(PortableExtract, EveryNodeIsCountedRootIncluded) {
    // module, expression_statement, assignment, identifier, "=", integer
    const auto analysis = analyze("python", "a.py", "x = 1\n");
    EXPECT_EQ(analysis.stats.syntax_nodes, 6u);
    EXPECT_EQ(analysis.stats.functions, 0u);
    EXPECT_EQ(analysis.facts, portable::Facts{});
}

TEST(PortableExtract, NestedFunctionsFollowTheirEnclosingOneAndCountForIt) {
    const auto analysis = analyze("python", "a.py",
                                  "def outer():\n"
                                  "    # why\n"
                                  "    def inner():\n"
                                  "        return 1\n"
                                  "    return inner\n");
    EXPECT_EQ(function_lines(analysis), (std::vector<std::string>{"outer a.py:1:1 lines 3 comments 1",
                                                                  "inner a.py:3:5 lines 1 comments 0"}));
    EXPECT_EQ(joined(analysis.facts.tokens_of(analysis.facts.functions[1])), "return literal:integer");
    EXPECT_EQ(joined(analysis.facts.tokens_of(analysis.facts.functions[0])),
              "def identifier ( ) : return literal:integer return identifier");
    EXPECT_EQ(analysis.stats.normalized_tokens, 11u);
}

// One function per source; `expected` is its function_lines entry.
struct LinesCase {
    const char* language;
    const char* source;
    const char* expected;
};

void expect_function_lines(const std::vector<LinesCase>& cases) {
    for (const LinesCase& c : cases) {
        EXPECT_EQ(function_lines(analyze(c.language, "a.py", c.source)), std::vector<std::string>{c.expected})
            << c.source;
    }
}

TEST(PortableExtract, CommentRowsSharedWithCodeAreNoCommentLines) {
    const std::vector<LinesCase> cases = {
        // A comment row in the parameter list without code counts; a trailing one beside a parameter does not.
        {"python", "def f(\n    # why\n    a,\n):\n    return a\n", "f a.py:1:1 lines 1 comments 1"},
        {"python", "def f(a,  # first\n      b):\n    return a\n", "f a.py:1:1 lines 1 comments 0"},
        {"python", "def f():\n    x = 1  # set\n    # plain\n    return x\n", "f a.py:1:1 lines 2 comments 1"},
        // A row holding only a closing brace is no code line.
        {"typescript", "function f() {\n  // note\n  return 1;\n}\n", "f a.py:1:1 lines 1 comments 1"},
        // A leaf spanning rows touches each; one ending at column 0 does not touch its last row.
        {"typescript", "function f() {\n  return `a\nb\n`;\n}\n", "f a.py:1:1 lines 3 comments 0"},
    };
    expect_function_lines(cases);
}

TEST(PortableExtract, EveryRowOfAStringCountsWhateverItsEscapes) {
    // An escape makes the string's content a node whose only children are the escapes.
    const std::vector<LinesCase> cases = {
        {"python", "def g(data):\n    \"\"\"Doc string.\\tTabbed\n\n    two\n    lines\n    \"\"\"\n    return data\n",
         "g a.py:1:1 lines 6 comments 0"},
        {"python", "def g(data):\n    \"\"\"Doc string. Tabbed\n\n    two\n    lines\n    \"\"\"\n    return data\n",
         "g a.py:1:1 lines 6 comments 0"},
        {"python", "def f():\n    return f\"\"\"{{\n\n}}\"\"\"  # braces\n", "f a.py:1:1 lines 3 comments 0"},
        {"python", "def f():\n    x = '''\\x41\n\nplain\n  b\\t'''\n    # done\n    return x\n",
         "f a.py:1:1 lines 5 comments 1"},
        {"typescript", "function f() {\n  return `\\t\n\nb\\n`;\n}\n", "f a.py:1:1 lines 3 comments 0"},
    };
    expect_function_lines(cases);
    // A method's rows are its class's method lines; the string's tokens stay its leaves.
    const auto analysis = analyze("python", "a.py", "class A:\n    def m(self):\n        return '''\\t\n\n'''\n");
    ASSERT_EQ(analysis.facts.classes.size(), 1u);
    EXPECT_EQ(analysis.facts.classes[0].method_lines, 3u);
    EXPECT_EQ(joined(analysis.facts.tokens_of(analysis.facts.functions[0])),
              "return string_start escape_sequence string_end");
}

TEST(PortableExtract, TokensKeepDelimitersAndNormaliseNamesAndLiterals) {
    const auto analysis = analyze("typescript", "a.ts", "function f(a) {\n  return a + 'x' + null;\n}\n");
    ASSERT_EQ(analysis.facts.functions.size(), 1u);
    EXPECT_EQ(joined(analysis.facts.tokens_of(analysis.facts.functions[0])),
              "{ return identifier + ' string_fragment ' + literal:null ; }");
}

TEST(PortableExtract, DeclaredParameters) {
    struct Case {
        const char* language;
        const char* source;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"python", "def f(self, a, b: int, c=1, d: str = 'x', *args, e, **kw): pass\n",
         "self a b|int c d|str *args e **kw"},
        {"python", "def f(a, /, b, *, c): pass\n", "a b c"},
        {"python", "def f(*args: int, **kw: dict[str, int]): pass\n", "*args|int **kw|dict[str,int]"},
        {"python", "f = lambda a, b=1: a\n", "a b"},
        {"typescript", "function f(this: Window, a?: number, ...rest: string[]) {}\n",
         "this|:Window a|:number ...rest|:string[]"},
        {"typescript", "const f = x => x;\n", "x"},
        {"typescript", "const f = ({ a, b }: P, [c] = []) => a;\n", "{a,b}|:P [c]"},
        {"typescript", "function f() {}\n", ""},
    };
    for (const Case& c : cases) {
        const auto analysis = analyze(c.language, "a", c.source);
        ASSERT_EQ(analysis.facts.functions.size(), 1u) << c.source;
        EXPECT_EQ(parameter_text(analysis.facts.functions[0]), c.expected) << c.source;
    }
}

TEST(PortableExtract, PositionsAndRangesCountBytes) {
    const auto analysis = analyze("python", "a.py", "é = lambda x: x\n");
    ASSERT_EQ(analysis.facts.functions.size(), 1u);
    const auto& lambda = analysis.facts.functions[0];
    EXPECT_EQ(lambda.location, (report::Location{"a.py", 1, 6}));
    EXPECT_EQ(lambda.body_range, (portable::ByteRange{15, 16}));
}

TEST(PortableExtract, NeedsSwitchFactsOff) {
    const std::string source =
        "class A:\n    def m(self, a):\n        return a\n\ndef f(x):\n    # c\n    return x\n";
    portable::RuleNeeds classes_only;
    classes_only.classes = true;
    const auto only_classes = analyze("python", "a.py", source, classes_only);
    EXPECT_TRUE(only_classes.facts.functions.empty());
    ASSERT_EQ(only_classes.facts.classes.size(), 1u);
    EXPECT_EQ(only_classes.facts.classes[0].method_lines, 1u);
    EXPECT_EQ(only_classes.stats.functions, 2u);

    portable::RuleNeeds no_tokens = portable_test::all_needs();
    no_tokens.tokens = false;
    const auto without_tokens = analyze("python", "a.py", source, no_tokens);
    EXPECT_EQ(without_tokens.stats.normalized_tokens, 0u);
    for (const auto& f : without_tokens.facts.functions) EXPECT_EQ(f.tokens.size(), 0u);
    EXPECT_TRUE(without_tokens.facts.tokens.empty());
    EXPECT_EQ(without_tokens.stats.syntax_nodes, only_classes.stats.syntax_nodes);

    const auto nothing = analyze("python", "a.py", source, portable::RuleNeeds{});
    EXPECT_EQ(nothing.facts, portable::Facts{});
    EXPECT_EQ(nothing.stats.functions, 2u);

    // Parameters of a function outside any class only when asked for.
    portable::RuleNeeds lines_only;
    lines_only.functions = lines_only.lines = true;
    const auto plain = analyze("python", "a.py", source, lines_only);
    ASSERT_EQ(plain.facts.functions.size(), 2u);
    EXPECT_TRUE(plain.facts.functions[1].parameters.empty());
    EXPECT_EQ(plain.facts.functions[1].comments, 0u);
    EXPECT_EQ(plain.facts.functions[1].lines, 1u);
}

TEST(PortableExtract, DeeplyNestedSourceNeedsNoDeepStack) {
    std::string source = "x = ";
    for (int i = 0; i < 20000; ++i) source += "(";
    source += "1";
    for (int i = 0; i < 20000; ++i) source += ")";
    source += "\n";
    const auto analysis = analyze("python", "deep.py", source);
    EXPECT_TRUE(analysis.errors.empty() || analysis.errors[0].message == "parse error in deep.py");
}

struct NestingCase {
    const char* language;
    const char* path;
    std::string (*nested)(std::size_t depth);  // a file of `depth` functions and classes, each inside the last
    const char* refused_at;                    // where the first one past the limit starts
};

std::string typescript_functions(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "function f(a: number) {\n";
    text += "return a;\n";
    for (std::size_t i = 0; i < depth; ++i) text += "}\n";
    return text;
}

std::string python_lambdas(std::size_t depth) {
    std::string text = "f = ";
    for (std::size_t i = 0; i < depth; ++i) text += "lambda: ";
    return text + "0\n";
}

std::string python_classes_and_methods(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += std::string(4 * i, ' ') + (i % 2 == 0 ? "class C:\n" : "def m(self):\n");
    return text + std::string(4 * depth, ' ') + "pass\n";
}

// Every function and class keeps what is nested in it (its rows), so a deeper file is refused like a syntax
// error, at the first definition past the limit; one at the limit is measured. Without duplicate functions:
// with them, functions have a lower limit of their own (below).
TEST(PortableExtract, DefinitionsNestedPastTheLimitAreRefused) {
    portable::RuleNeeds needs = portable_test::all_needs();
    needs.tokens = false;
    const std::vector<NestingCase> cases{
        {"typescript", "deep.ts", typescript_functions, "deep.ts:257:1"},
        {"python", "deep.py", python_lambdas, "deep.py:1:2053"},
        {"python", "deep.py", python_classes_and_methods, "deep.py:257:1025"},
    };
    for (const NestingCase& c : cases) {
        SCOPED_TRACE(c.refused_at);
        const auto admitted = analyze(c.language, c.path, c.nested(256), needs);
        EXPECT_TRUE(admitted.errors.empty());
        EXPECT_EQ(admitted.facts.functions.size() + admitted.facts.classes.size(), 256u);
        const auto refused = analyze(c.language, c.path, c.nested(257), needs);
        ASSERT_EQ(refused.errors.size(), 1u);
        EXPECT_EQ(refused.errors[0].message,
                  std::string("parse error in ") + c.path + ": functions and classes nested too deeply");
        EXPECT_EQ(portable_test::where(refused.errors[0].location), c.refused_at);
        EXPECT_TRUE(refused.facts.functions.empty() && refused.facts.classes.empty());
        EXPECT_EQ(refused.stats.syntax_nodes, 0u);
    }
}

std::string typescript_arrows(std::size_t depth) {
    std::string text = "x = ";
    for (std::size_t i = 0; i < depth; ++i) text += "a => ";
    return text + "a;\n";
}

std::string tokens_of(const portable::SourceAnalysis& analysis, const portable::FunctionFact& function) {
    return joined(std::span(analysis.facts.tokens).subspan(function.tokens.first, function.tokens.size()));
}

// Each function's token list takes in the functions nested in it, so while they are compared a function inside 32
// others (classes between them do not count) is none of its own: its tokens stay in the lists of those around it,
// and the outermost one of the nest has an error. A nest of 32 keeps every list, each a run of the file's tokens;
// classes count their methods alike either way, and without the comparison a deeper nest is measured.
TEST(PortableExtract, FunctionsComparedPastTheirLimitAreTheirEnclosingFunctionsTokens) {
    struct Case {
        const char* language;
        const char* path;
        std::string (*nested)(std::size_t depth);
        std::size_t per_function;  // definitions of the nest per function in it
        std::uint64_t closing;     // tokens of a body after the function nested in it
        const char* cut_at;
    };
    const std::vector<Case> cases{
        {"typescript", "deep.ts", typescript_functions, 1, 1, "deep.ts:33:1"},
        {"typescript", "deep.ts", typescript_arrows, 1, 0, "deep.ts:1:165"},
        {"python", "deep.py", python_lambdas, 1, 0, "deep.py:1:261"},
        {"python", "deep.py", python_classes_and_methods, 2, 0, "deep.py:66:261"},
    };
    portable::RuleNeeds no_tokens = portable_test::all_needs();
    no_tokens.tokens = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut_at);
        const auto admitted = analyze(c.language, c.path, c.nested(32 * c.per_function));
        ASSERT_TRUE(admitted.errors.empty());
        const auto& functions = admitted.facts.functions;
        ASSERT_EQ(functions.size(), 32u);
        EXPECT_EQ(functions.front().tokens.end, admitted.facts.tokens.size());
        for (std::size_t i = 1; i < functions.size(); ++i) {
            EXPECT_LT(functions[i - 1].tokens.first, functions[i].tokens.first);
            EXPECT_EQ(functions[i - 1].tokens.end - functions[i].tokens.end, c.closing) << i;
        }

        const auto cut = analyze(c.language, c.path, c.nested(40 * c.per_function));
        ASSERT_EQ(cut.errors.size(), 1u);
        EXPECT_EQ(cut.errors[0].message, std::string("functions nested too deeply at ") + c.cut_at);
        EXPECT_EQ(portable_test::where(cut.errors[0].location), c.cut_at);
        ASSERT_EQ(cut.facts.functions.size(), 32u);
        // The innermost list holds the eight functions below it, as the outermost of a nest of nine does.
        const auto nine = analyze(c.language, c.path, c.nested(9 * c.per_function));
        EXPECT_EQ(tokens_of(cut, cut.facts.functions.back()), tokens_of(nine, nine.facts.functions.front()));
        const auto uncompared = analyze(c.language, c.path, c.nested(40 * c.per_function), no_tokens);
        EXPECT_TRUE(uncompared.errors.empty());
        EXPECT_EQ(uncompared.facts.functions.size(), 40u);
        EXPECT_EQ(cut.facts.classes, uncompared.facts.classes);
    }
}

}  // namespace
}  // namespace varkle
