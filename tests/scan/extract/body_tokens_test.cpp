// Token lists and interface texts of callables taken from small corpora through the real scan stages.

#include <gtest/gtest.h>

#include <algorithm>

#include "rust/parser.hpp"
#include "scan/extract/body_tokens.hpp"
#include "scan/extract/callables.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

using Tokens = std::vector<std::string>;

// Each code is turned back into text through the scan's shared literal table, so tests compare
// spellings rather than codes, whose values depend on scan order.
Tokens spelled(const scan::Function& function, const scan::Facts& facts) {
    Tokens texts;
    for (std::uint32_t code : function.tokens) texts.emplace_back(scan::token_text(code, facts.literal_tags));
    return texts;
}

// The callables of one "src/lib.rs", with the parsed corpus kept alive.
struct Callables {
    Corpus corpus;
    // Declared after corpus because members initialise in declaration order and stage reads the
    // corpus.
    Staged staged;

    // The callable pass reports an empty statement as unsupported but keeps the callable's facts.
    explicit Callables(const std::string& lib, bool clean = true)
        : corpus(Files{{"src/lib.rs", lib}}), staged(stage(corpus)) {
        EXPECT_TRUE(staged.declared.ok());
        // The callable pass fills staged.facts.functions and adds its errors to staged.report.
        scan::functions(staged.facts, staged.extracts, corpus.input(), staged.report);
        // With clean false, the pass's errors are tolerated and not checked.
        if (clean) {
            EXPECT_EQ(error_lines(staged.report), std::vector<std::string>{}) << lib;
        }
    }
    // A linear search by full symbol; throwing makes a missing symbol fail the test with its name.
    const scan::Function& named(const std::string& symbol) const {
        for (const auto& f : staged.facts.functions)
            if (f.symbol == symbol) return f;
        throw std::runtime_error("no function " + symbol);
    }
    Tokens tokens(const std::string& symbol) const { return spelled(named(symbol), staged.facts); }
};

// The interface text of the function `name` at the top of `source` or in one of its traits.
std::string interface_of(const std::string& source, const std::string& name) {
    rust::ParseResult parsed = rust::parse_file(source);
    if (!parsed.ok()) throw std::runtime_error("does not parse: " + source);
    const rust::File& file = *parsed.file();
    // Trait members are appended to items while the loop runs. The loop indexes rather than
    // iterating because push_back may reallocate, and the appended members get their turn at the
    // end.
    std::vector<const rust::Node*> items = file.root().all(rust::Role::Item);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->kind == rust::Kind::ItemTrait)
            for (const rust::Node* member : items[i]->all(rust::Role::Item)) items.push_back(member);
        const rust::Node* signature = items[i]->kind == rust::Kind::ItemFn ? items[i]->child(rust::Role::Sig) : nullptr;
        // The first function whose bare name matches wins, so names must be unique across the
        // source.
        if (signature != nullptr && file.name_text(signature->name) == name) return scan::interface(file, *signature);
    }
    throw std::runtime_error("no function " + name);
}

// The body is wrapped as fn f and checked without the clean flag, since bodies such as `{ a; ; b
// }` make the pass report unsupported syntax.
Tokens body_tokens(const std::string& body) {
    Callables c("fn f() " + body + "\n", false);
    return c.tokens("src/lib.rs::f");
}

// Two callables: a free function, whose interface is dropped, and an async method with a lifetime
// on a local type.
TEST(BodyTokens, WorkedExampleTokensAndInterface) {
    Callables c(
        "fn total(values: &[u32]) -> u64 {\n"
        "    let mut sum: u64 = 0;\n"
        "    for x in values.iter() { sum += *x as u64; }\n"
        "    sum\n"
        "}\n"
        "struct Store;\n"
        "impl Store { pub async fn fetch<'a>(&'a self, key: &str) -> &'a str { key } }\n");
    const auto& total = c.named("src/lib.rs::total");
    // Type names become identifier and the bare 0 becomes literal:int:. `+=` and `*x` are spelled
    // as separate punct tokens. The body's own braces give no tokens, but the for block's braces
    // do.
    EXPECT_EQ(c.tokens("src/lib.rs::total"),
              (Tokens{"keyword:let", "keyword:mut", "identifier", "punct::", "identifier", "punct:=", "literal:int:",
                      "punct:;", "keyword:for", "identifier", "keyword:in", "identifier", "punct:.", "identifier",
                      "open:Parenthesis", "close:Parenthesis", "open:Brace", "identifier", "punct:+", "punct:=",
                      "punct:*", "identifier", "keyword:as", "identifier", "punct:;", "close:Brace",
                      "identifier"}));
    // Only the methods of a local type keep their interface text.
    EXPECT_EQ(total.interface, "");
    // Generics and async fill their fields; `pub` appears in no field.
    EXPECT_EQ(c.named("src/lib.rs::Store::fetch").interface,
              "fetch|[\"& 'a self\", \"& str\"]|-> & 'a str|< 'a >||async||||");
}

TEST(BodyTokens, BodiesNormaliseStatementByStatement) {
    struct Case {
        std::string body;
        Tokens tokens;
    };
    // `#![allow(unused)]` and `//!` vanish, while `/// note` turns into the tokens of a `#[doc =
    // "..."]` attribute. `r#match`, `dyn` and `crate` are identifiers, and `'static` is punct:'
    // then keyword:static. `..=` and `;;` stay as separate punct tokens. A number's kind comes
    // from its digits, so 1f32 is literal:int:f32 and 1e3 is literal:float:.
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

TEST(BodyTokens, OnlyNamesLiteralValuesCommentsAndLayoutAreForgotten) {
    // Names, literal values, comments and spacing change nothing: a + 1 and b + 2 spell alike, as
    // do a plain and a raw string. An operator or a suffix does change the spelling.
    EXPECT_EQ(body_tokens("{ a + 1 }"), body_tokens("{\n    // sum\n    b   +   2\n}"));
    EXPECT_EQ(body_tokens("{ s == \"x\" }"), body_tokens("{ t == r#\"other\"# }"));
    EXPECT_NE(body_tokens("{ x + 1 }"), body_tokens("{ x - 1 }"));
    EXPECT_NE(body_tokens("{ 1u16 }"), body_tokens("{ 1u32 }"));
}

TEST(BodyTokens, CallableWithoutBodyHasNoTokens) {
    // A trait method declared without a body is a callable with an empty token list and no error.
    Callables c("pub trait Shape { fn area(&self) -> f64; }\n");
    EXPECT_EQ(c.tokens("src/lib.rs::Shape::area"), Tokens{});
}

TEST(BodyTokens, LiteralTagsOfReadBackTexts) {
    // A leading minus still reads as an int, `true` and `1 2` are not one literal, and surrounding
    // spaces or a trailing comment are ignored.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-1", "int:"}, {"7", "int:"}, {"1e3", "float:"}, {"true", "other"}, {"1 2", "other"}, {"abc", "other"},
        {"\"a", "other"}, {"0b1010i8", "int:i8"},
        // Characters and bytes: one plain character, an escape, a character of several bytes, and the invalid.
        {"'a'", "char"}, {"b'z'", "byte"}, {"'\\n'", "char"}, {"b'\\x7f'", "byte"}, {"'\u00e9'", "char"},
        {"'\\q'", "other"}, {"''", "other"}, {"'ab'", "other"}, {"b'\\x80'", "other"},
        // Strings of every kind, suffixed numbers, a number without digits, trivia around one literal.
        {"br\"x\"", "bytes"}, {"c\"x\"", "cstr"}, {"r#\"x\"#", "str"}, {"1.5f32", "float:f32"}, {"0x", "other"},
        {" \"s\" ", "str"}, {"3 // three", "int:"},
    };
    // literal_tag reads only the tree's text, so a hand-made Literal tree is enough. Its tags lack
    // the literal: prefix that token_text adds, and any text that is not a single literal gives
    // other.
    for (const auto& [text, tag] : cases) {
        rust::TokenTree tree;
        tree.type = rust::TokenTree::Type::Literal;
        tree.text = text;
        EXPECT_EQ(scan::literal_tag(tree), tag) << text;
    }
}

// Only these words are spelled as keyword:; `dyn`, `crate`, `extern` and `union` stay identifiers,
// which matches the token lists above.
TEST(BodyTokens, KeywordListIsExactAndCaseSensitive) {
    for (const char* word : {"as", "async", "await", "break", "const", "continue", "else", "enum", "false", "fn",
                             "for", "if", "impl", "in", "let", "loop", "match", "mod", "move", "mut", "pub", "ref",
                             "return", "self", "Self", "static", "struct", "super", "trait", "true", "type",
                             "unsafe", "use", "where", "while", "yield"})
        EXPECT_TRUE(scan::rust_keyword(word)) << word;
    // Words that share a keyword's first byte and length, or are one byte off one.
    for (const char* word : {"crate", "dyn", "extern", "union", "_", "r#match", "SELF", "Match", "x", "", "awai",
                             "asynk", "whilf", "where_", "continu", "continues", "tru", "typo", "e", "stati"})
        EXPECT_FALSE(scan::rust_keyword(word)) << word;
}

TEST(BodyTokens, InterfaceTextsOfSignatures) {
    const std::string source =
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
        "fn w<T>(x: T) where {}\n";
    // Fields in order: name, JSON list of parameter types, return, generics, where clause, async,
    // const, unsafe, extern with its ABI, and the variadic parameter, which stays out of the list
    // as v shows. Typed parameters keep only their type, so `(x, y): (u8, u8)` gives "(u8 , u8)",
    // while a self parameter keeps its whole text. b's `#[cfg(x)]` is dropped, and g shows quotes
    // and backslashes escaped inside the list.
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
    for (const auto& [symbol, text] : cases)
        EXPECT_EQ(interface_of(source, symbol.substr(symbol.rfind(':') + 1)), text) << symbol;
}

TEST(BodyTokens, LiteralTagsAreNumberedOncePerScan) {
    // Each module numbers the suffixed literals it meets from the first free code; the scan renumbers them into
    // one table, so equal texts get equal codes across modules.
    Corpus corpus(Files{{"src/lib.rs", "mod a;\nmod b;\n"},
                        {"src/a.rs", "fn f() { 1u8; 2i64; }\n"},
                        {"src/b.rs", "fn g() { 2i64; 3.0f32; 1u8; }\n"}});
    Staged staged = stage(corpus);
    ASSERT_TRUE(staged.declared.ok());
    scan::functions(staged.facts, staged.extracts, corpus.input(), staged.report);
    const scan::Facts& facts = staged.facts;
    ASSERT_EQ(facts.functions.size(), 2u);
    // The table lists each suffix once, in order of first meeting: a.rs gives u8 and i64, and b.rs
    // adds only f32.
    EXPECT_EQ(facts.literal_tags,
              (std::vector<std::string>{"literal:int:u8", "literal:int:i64", "literal:float:f32"}));
    EXPECT_EQ(spelled(facts.functions[0], facts),
              (Tokens{"literal:int:u8", "punct:;", "literal:int:i64", "punct:;"}));
    EXPECT_EQ(spelled(facts.functions[1], facts),
              (Tokens{"literal:int:i64", "punct:;", "literal:float:f32", "punct:;", "literal:int:u8", "punct:;"}));
    // The 1u8 in f and the 1u8 in g carry the same code although they come from different modules.
    EXPECT_EQ(facts.functions[0].tokens[0], facts.functions[1].tokens[4]);
}

}  // namespace
}  // namespace varkle::scan_test
