// Token lists and interface texts of callables taken from small corpora through the real scan stages.

#include <gtest/gtest.h>

#include <algorithm>

#include "patterns/tokens.hpp"
#include "scan/extract/callables.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

using Tokens = std::vector<std::string>;

// The callables of one "src/lib.rs", with the parsed corpus kept alive.
struct Callables {
    // corpus is declared before staged because members are initialised in declaration order and
    // staged is built from corpus.
    Corpus corpus;
    Staged staged;

    // The callable pass reports an empty statement as unsupported but keeps the callable's facts.
    explicit Callables(const std::string& lib, bool clean = true)
        : corpus(Files{{"src/lib.rs", lib}}), staged(stage(corpus)) {
        EXPECT_TRUE(staged.declared.ok());
        // Runs the callable pass over the staged facts and input. named later searches
        // staged.facts.functions, and any problem the pass finds is checked through staged.report.
        scan::functions(staged.facts, corpus.input(), staged.report);
        // Pass clean = false for texts whose errors are expected, such as an empty statement.
        if (clean) {
            EXPECT_EQ(error_lines(staged.report), std::vector<std::string>{}) << lib;
        }
    }
    // Looks a callable up by its full symbol and throws when it is absent, so a wrong name fails
    // the test instead of yielding a bad reference.
    const scan::Function& named(const std::string& symbol) const {
        for (const auto& f : staged.facts.functions)
            if (f.symbol == symbol) return f;
        throw std::runtime_error("no function " + symbol);
    }
};

// Wraps the body in fn f() and skips the error check, since some bodies are reported as
// unsupported.
Tokens body_tokens(const std::string& body) {
    Callables c("fn f() " + body + "\n", false);
    return patterns::normalized_tokens(c.named("src/lib.rs::f"));
}

TEST(PatternTokens, WorkedExampleTokensAndInterface) {
    Callables c(
        "fn total(values: &[u32]) -> u64 {\n"
        "    let mut sum: u64 = 0;\n"
        "    for x in values.iter() { sum += *x as u64; }\n"
        "    sum\n"
        "}\n"
        "struct Store;\n"
        "impl Store { pub async fn fetch<'a>(&'a self, key: &str) -> &'a str { key } }\n");
    const auto& total = c.named("src/lib.rs::total");
    // The body's own braces are not tokens. Names and type names become identifier, and literals
    // keep only their kind and suffix, which is empty here. Compound operators such as += split
    // into single punctuation tokens.
    EXPECT_EQ(patterns::normalized_tokens(total),
              (Tokens{"keyword:let", "keyword:mut", "identifier", "punct::", "identifier", "punct:=", "literal:int:",
                      "punct:;", "keyword:for", "identifier", "keyword:in", "identifier", "punct:.", "identifier",
                      "open:Parenthesis", "close:Parenthesis", "open:Brace", "identifier", "punct:+", "punct:=",
                      "punct:*", "identifier", "keyword:as", "identifier", "punct:;", "close:Brace",
                      "identifier"}));
    // The interface is ten fields joined by '|': name, parameter types as a JSON list, return
    // type, generics, where clause, async, const, unsafe, extern and a variadic part. Token texts
    // within a field are joined by single spaces.
    EXPECT_EQ(patterns::interface(total), "total|[\"& [u32]\"]|-> u64|||||||");
    EXPECT_EQ(patterns::interface(c.named("src/lib.rs::Store::fetch")),
              "fetch|[\"& 'a self\", \"& str\"]|-> & 'a str|< 'a >||async||||");
}

TEST(PatternTokens, BodiesNormaliseStatementByStatement) {
    struct Case {
        std::string body;
        Tokens tokens;
    };
    // Inner attributes and inner doc comments vanish, but an outer doc comment becomes the tokens
    // of an attribute. Raw identifiers such as r#match, along with dyn and crate, are identifiers.
    // Lifetimes and labels split into ' and a name, and ..= splits into three punctuation tokens.
    // An empty statement keeps its ;. A float suffix on an integer text keeps an int tag, as in
    // 1f32.
    const std::vector<Case> cases = {
        {"{}", {}},
        {"{ { } }", {"open:Brace", "close:Brace"}},
        {"{ #![allow(unused)]\n    //! inner\n    x }", {"identifier"}},
        {"{ let r: &'static str = s; }",
         {"keyword:let", "identifier", "punct::", "punct:&", "punct:'", "keyword:static", "identifier", "punct:=",
          "identifier", "punct:;"}},
        {"{ let r: &'a dyn T = crate::x; }",
         {"keyword:let", "identifier", "punct::", "punct:&", "punct:'", "identifier", "identifier", "identifier",
          "punct:=", "identifier", "punct::", "punct::", "identifier", "punct:;"}},
        {"{ match r#match { _ => true } }",
         {"keyword:match", "identifier", "open:Brace", "identifier", "punct:=", "punct:>", "keyword:true",
          "close:Brace"}},
        {"{ Self::new() }",
         {"keyword:Self", "punct::", "punct::", "identifier", "open:Parenthesis", "close:Parenthesis"}},
        {"{ pair.0 }", {"identifier", "punct:.", "literal:int:"}},
        {"{ println!(\"{}\", n); }",
         {"identifier", "punct:!", "open:Parenthesis", "literal:str", "punct:,", "identifier", "close:Parenthesis",
          "punct:;"}},
        {"{ vec![0u16; 4] }",
         {"identifier", "punct:!", "open:Bracket", "literal:int:u16", "punct:;", "literal:int:", "close:Bracket"}},
        {"{\n    /// note\n    let x = 1;\n}",
         {"punct:#", "open:Bracket", "identifier", "punct:=", "literal:str", "close:Bracket", "keyword:let",
          "identifier", "punct:=", "literal:int:", "punct:;"}},
        {"{ a; ; b }", {"identifier", "punct:;", "punct:;", "identifier"}},
        {"{ x ..= y; }", {"identifier", "punct:.", "punct:.", "punct:=", "identifier", "punct:;"}},
        {"{ fn g() { 1 } }",
         {"keyword:fn", "identifier", "open:Parenthesis", "close:Parenthesis", "open:Brace", "literal:int:",
          "close:Brace"}},
        {"{ 'outer: loop { break 'outer; } }",
         {"punct:'", "identifier", "punct::", "keyword:loop", "open:Brace", "keyword:break", "punct:'",
          "identifier", "punct:;", "close:Brace"}},
        {"{ (1f32, 1.0f32, 0xFFu16, 7_u16, 1e3, 2.5f64, b'a', br\"a\", b\"a\", c\"a\", cr\"a\", 'a', r#\"a\"#) }",
         {"open:Parenthesis", "literal:int:f32",   "punct:,", "literal:float:f32", "punct:,", "literal:int:u16",
          "punct:,",          "literal:int:u16",   "punct:,", "literal:float:",    "punct:,", "literal:float:f64",
          "punct:,",          "literal:byte",      "punct:,", "literal:bytes",     "punct:,", "literal:bytes",
          "punct:,",          "literal:cstr",      "punct:,", "literal:cstr",      "punct:,", "literal:char",
          "punct:,",          "literal:str",       "close:Parenthesis"}},
    };
    for (const auto& c : cases) EXPECT_EQ(body_tokens(c.body), c.tokens) << c.body;
}

TEST(PatternTokens, OnlyNamesLiteralValuesCommentsAndLayoutAreForgotten) {
    // Differences in names, literal values, comments and spacing vanish, while operators and
    // literal suffixes still tell bodies apart.
    EXPECT_EQ(body_tokens("{ a + 1 }"), body_tokens("{\n    // sum\n    b   +   2\n}"));
    EXPECT_EQ(body_tokens("{ s == \"x\" }"), body_tokens("{ t == r#\"other\"# }"));
    EXPECT_NE(body_tokens("{ x + 1 }"), body_tokens("{ x - 1 }"));
    EXPECT_NE(body_tokens("{ 1u16 }"), body_tokens("{ 1u32 }"));
}

TEST(PatternTokens, CallableWithoutBodyHasNoTokens) {
    // A trait method declared without a body yields an empty list rather than an error.
    Callables c("pub trait Shape { fn area(&self) -> f64; }\n");
    EXPECT_EQ(patterns::normalized_tokens(c.named("src/lib.rs::Shape::area")), Tokens{});
}

TEST(PatternTokens, LiteralTagsOfReadBackTexts) {
    // Tags come from the text alone. A leading minus still reads as int, and a binary literal
    // keeps its suffix. true, an unterminated string and text holding a space fall to other.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-1", "int:"}, {"7", "int:"}, {"1e3", "float:"}, {"true", "other"}, {"1 2", "other"}, {"abc", "other"},
        {"\"a", "other"}, {"0b1010i8", "int:i8"},
    };
    for (const auto& [text, tag] : cases) {
        rust::TokenTree tree;
        tree.type = rust::TokenTree::Type::Literal;
        tree.text = text;
        EXPECT_EQ(patterns::literal_tag(tree), tag) << text;
    }
}

TEST(PatternTokens, KeywordListIsExactAndCaseSensitive) {
    // Only exact spellings match: crate, dyn, extern, union and _ are absent, and so are raw and
    // differently cased forms.
    for (const char* word : {"as", "async", "await", "break", "const", "continue", "else", "enum", "false", "fn",
                             "for", "if", "impl", "in", "let", "loop", "match", "mod", "move", "mut", "pub", "ref",
                             "return", "self", "Self", "static", "struct", "super", "trait", "true", "type",
                             "unsafe", "use", "where", "while", "yield"})
        EXPECT_TRUE(patterns::rust_keyword(word)) << word;
    for (const char* word : {"crate", "dyn", "extern", "union", "_", "r#match", "SELF", "Match", "x"})
        EXPECT_FALSE(patterns::rust_keyword(word)) << word;
}

TEST(PatternTokens, InterfaceTextsOfSignatures) {
    // Covers each interface field: receiver forms, parameter attributes and patterns, where
    // clauses, qualifiers, an extern ABI and a C variadic.
    Callables c(
        "pub trait T {\n"
        "    fn a(&self, a: u32);\n"
        "    fn b(&mut self, #[cfg(x)] b: u32) -> ();\n"
        "    fn c(mut self);\n"
        "    fn d(self: Box<Self>, (x, y): (u8, u8));\n"
        "    fn e();\n"
        "    fn f<'a, T: Clone + 'a>(x: &'a T) where T: Copy, ;\n"
        "    fn g(x: Arr<{ \"\\\\\" }>);\n"
        "}\n"
        "pub const unsafe extern \"C\" fn h(x: u8) {}\n"
        "pub unsafe extern \"C\" fn v(a: i32, mut args: ...) {}\n"
        "fn w<T>(x: T) where {}\n");
    // Parameter names and patterns drop out, leaving only types, except that a self receiver keeps
    // its spelling; a #[cfg] attribute is not kept. A variadic goes to the last field, not the
    // list, and an empty where clause leaves its field empty. Quotes and backslashes inside a type
    // are escaped once more for the JSON list.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"src/lib.rs::T::a", "a|[\"& self\", \"u32\"]||||||||"},
        {"src/lib.rs::T::b", "b|[\"& mut self\", \"u32\"]|-> ()|||||||"},
        {"src/lib.rs::T::c", "c|[\"mut self\"]||||||||"},
        {"src/lib.rs::T::d", "d|[\"self : Box < Self >\", \"(u8 , u8)\"]||||||||"},
        {"src/lib.rs::T::e", "e|[]||||||||"},
        {"src/lib.rs::T::f", "f|[\"& 'a T\"]||< 'a , T : Clone + 'a >|where T : Copy ,|||||"},
        {"src/lib.rs::T::g", "g|[\"Arr < { \\\"\\\\\\\\\\\" } >\"]||||||||"},
        {"src/lib.rs::h", "h|[\"u8\"]|||||const|unsafe|extern \"C\"|"},
        {"src/lib.rs::v", "v|[\"i32\"]||||||unsafe|extern \"C\"|mut args : ..."},
        {"src/lib.rs::w", "w|[\"T\"]||< T >||||||"},
    };
    for (const auto& [symbol, text] : cases) EXPECT_EQ(patterns::interface(c.named(symbol)), text) << symbol;
}

TEST(PatternTokens, IdListsSpellTheTextListsInByteOrder) {
    // Two callables share one numbering; suffixed literals take texts outside the fixed set.
    Callables c(
        "fn f(v: &[u8]) -> u64 { let mut s = 0u64; for x in v { s += *x as u64 * 2.5f32 as u64; } [s][0] }\n"
        "fn g() -> Self { match b'a' { b'a' => \"x\", _ => 'c', }; loop { break 1i8; } }\n",
        false);
    patterns::TokenCodes codes;
    std::vector<similarity::TokenIds> ids;
    std::vector<Tokens> texts;
    for (const char* name : {"src/lib.rs::f", "src/lib.rs::g"}) {
        ids.push_back(patterns::normalized_token_ids(c.named(name), codes));
        texts.push_back(patterns::normalized_tokens(c.named(name)));
    }
    // Ranking happens once all lists are built. Afterwards each id is expected to index
    // ranked_texts, which is sorted, so ids follow the byte order of their texts.
    codes.numbering.rank(ids);
    const auto ranked = codes.numbering.ranked_texts();
    EXPECT_TRUE(std::is_sorted(ranked.begin(), ranked.end()));
    for (std::size_t list = 0; list < ids.size(); ++list) {
        Tokens spelled;
        // Spelling each id back through ranked must reproduce the text list exactly and in order.
        for (std::uint32_t id : ids[list]) spelled.emplace_back(ranked[id]);
        EXPECT_EQ(spelled, texts[list]);
        // Neither body is empty, so the comparison cannot pass vacuously.
        EXPECT_FALSE(spelled.empty());
    }
}

}  // namespace
}  // namespace varkle::scan_test
