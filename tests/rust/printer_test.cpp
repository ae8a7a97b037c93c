/*
 * Tests the Rust printer and literal reader by parsing small sources with parse_file, finding
 * nodes by role or by a pre-order walk, and comparing what the printer gives against expected
 * strings. Type and signature tests check the spacing that token_text puts between tokens.
 * Statement tests reduce token_trees output to coarse tags, so names and literal values drop out
 * and only structure, punctuation, keywords and literal kinds are compared. A further test checks
 * that streamed token text equals the text of each node's token trees, and the last checks literal
 * classification and string unescaping.
 */
#include "rust/printer.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rust/literal.hpp"
#include "rust/parser.hpp"
#include "rust/walk.hpp"

namespace varkle::rust {
namespace {

// A parse failure is reported through EXPECT, not ASSERT, so the calling test keeps running;
// callers check the returned pointer before using it.
FilePtr parse_ok(const std::string& text) {
    ParseResult result = parse_file(text);
    EXPECT_TRUE(result.ok()) << text << " -> " << (result.ok() ? "" : result.error().message);
    return result.file();
}

// Pre-order walk that stops at the first ItemFn, so an outer function is found before any nested
// one; gives nullptr when the file has no function.
const Node* first_fn(const File& file) {
    const Node* found = nullptr;
    walk(file.root(), [&](const Node& n, const Node*, Role) {
        if (n.kind == Kind::ItemFn) {
            found = &n;
            return Visit::Stop;
        }
        return Visit::Enter;
    });
    return found;
}

// Wraps the type in an alias so the parser reads it in type position, then prints the alias's Type
// child; for example "Option<T>" becomes "type X = Option<T>;" and prints as "Option < T >".
std::string type_text(const std::string& type) {
    const FilePtr file = parse_ok("type X = " + type + ";");
    if (!file) return "<parse error>";
    return token_text(*file, file->root().children[0].node->child(Role::Type));
}

TEST(RustPrinter, TypeTokenText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"&'a str", "& 'a str"},
        {"&mut Vec<String>", "& mut Vec < String >"},
        {"Option<T>", "Option < T >"},
        {"std::collections::BTreeMap<String, Vec<bool>>", "std :: collections :: BTreeMap < String , Vec < bool > >"},
        {"(u32, String)", "(u32 , String)"},
        {"()", "()"},
        {"[bool]", "[bool]"},
        {"&[char; 4]", "& [char ; 4]"},
        {"Box<dyn Fn(bool) -> char>", "Box < dyn Fn (bool) -> char >"},
        {"*const char", "* const char"},
        {"(bool,)", "(bool ,)"},
        {"&&str", "& & str"},
        {"Vec<Vec<u8>>", "Vec < Vec < u8 > >"},
        {"Vec<String>", "Vec < String >"},
        {"<T as Trait>::Out", "< T as Trait > :: Out"},
        {"[u8; N * 2]", "[u8 ; N * 2]"},
        {"fn(&mut u8) -> !", "fn (& mut u8) -> !"},
        {"impl Iterator<Item = u8> + '_", "impl Iterator < Item = u8 > + '_"},
        {"m!(a::b)", "m ! (a :: b)"},
    };
    // The expected strings show one space between tokens and none just inside parentheses or
    // brackets, and show a closing >> printed as two separate > tokens.
    for (const auto& [source, expected] : cases) EXPECT_EQ(type_text(source), expected) << source;
}

TEST(RustPrinter, SignaturePartsTokenText) {
    const FilePtr file = parse_ok(
        "impl fmt::Display for X {}\n"
        "fn a(&mut self) {}\n"
        "fn b(self: Box<Self>) -> Result<(), String> {}\n"
        "fn c<'a, T: Clone>() {}\n"
        "fn d<T, 'a>() {}\n"
        "fn e<>() where {}\n"
        "pub async fn fetch<'a>(&'a self, key: &str) -> &'a str {}\n"
        "unsafe extern \"C\" fn g(x: u8, ...) {}\n");
    ASSERT_TRUE(file);
    const auto items = file->root().all(Role::Item);
    EXPECT_EQ(token_text(*file, items[0]->child(Role::Trait)), "fmt :: Display");
    // Items are in source order, so index 0 is the impl and indexes 1 to 7 are functions a to g.
    auto sig = [&](int i) { return items[static_cast<std::size_t>(i)]->child(Role::Sig); };
    EXPECT_EQ(token_text(*file, sig(1)->all(Role::Param)[0]), "& mut self");
    EXPECT_EQ(token_text(*file, sig(2)->all(Role::Param)[0]), "self : Box < Self >");
    EXPECT_EQ(token_text(*file, sig(2)->child(Role::Return)), "-> Result < () , String >");
    EXPECT_EQ(token_text(*file, sig(3)->child(Role::Generics)), "< 'a , T : Clone >");
    // Generics are printed with lifetimes before type parameters, so "<T, 'a>" comes out reordered
    // and ends with a separating comma.
    EXPECT_EQ(token_text(*file, sig(4)->child(Role::Generics)), "< 'a , T , >");
    // Empty generics and an empty where clause print nothing, which is the same text an absent
    // node gives below.
    EXPECT_EQ(token_text(*file, sig(5)->child(Role::Generics)), "");
    EXPECT_EQ(token_text(*file, sig(5)->child(Role::Where)), "");
    EXPECT_EQ(token_text(*file, sig(1)->child(Role::Return)), "");  // absent node
    const Node* fetch = sig(6);
    EXPECT_EQ(token_text(*file, fetch->all(Role::Param)[0]), "& 'a self");
    EXPECT_EQ(token_text(*file, fetch->all(Role::Param)[1]->child(Role::Type)), "& str");
    EXPECT_EQ(token_text(*file, fetch->child(Role::Return)), "-> & 'a str");
    EXPECT_EQ(token_text(*file, fetch->child(Role::Generics)), "< 'a >");
    EXPECT_TRUE(fetch->has(flag::Async));
    const Node* g = sig(7);
    EXPECT_EQ(token_text(*file, g->child(Role::Abi)), "extern \"C\"");
    EXPECT_EQ(token_text(*file, g->all(Role::Param)[1]), "...");
    // A whole item, with its doc comment as an attribute.
    const FilePtr doc = parse_ok("/// Hi \"x\"\n#[derive(Debug)]\npub struct S { a: u8 }");
    // A doc comment is printed as a doc attribute whose string escapes the quotes that the comment
    // held.
    EXPECT_EQ(token_text(*doc, doc->root().children[0].node),
              "# [doc = \" Hi \\\"x\\\"\"] # [derive (Debug)] pub struct S { a : u8 }");
}

// Identifiers in this set are tagged as keywords; anything else, including dyn, crate and the raw
// identifier r#match, is tagged as a plain identifier.
const std::set<std::string> kKeywords = {
    "as", "async", "await", "break", "const", "continue", "else", "enum", "false", "fn", "for", "if",
    "impl", "in", "let", "loop", "match", "mod", "move", "mut", "pub", "ref", "return", "self",
    "Self", "static", "struct", "super", "trait", "true", "type", "unsafe", "use", "where", "while", "yield",
};

// Classifies a literal's text and appends the suffix for numbers, so "7_u16" gives "int:u16" and
// "7" gives "int:". Text that fails to read, or that reads as another type such as Bool, gives
// "other".
std::string tag(const std::string& text) {
    const auto lit = read_literal(text);
    if (!lit.ok()) return "other";
    switch (lit->type) {
        case LiteralType::Str: return "str";
        case LiteralType::ByteStr: return "bytes";
        case LiteralType::CStr: return "cstr";
        case LiteralType::Char: return "char";
        case LiteralType::Byte: return "byte";
        case LiteralType::Int: return "int:" + lit->suffix;
        case LiteralType::Float: return "float:" + lit->suffix;
        default: return "other";
    }
}

// Flattens token trees depth-first, with each group bracketed by open and close tags. names is
// indexed by the delimiter's integer value, so its order must follow the delimiter enumeration.
// Identifier text is dropped except for keywords, which keeps the tags independent of names.
void normalize(const std::vector<TokenTree>& trees, std::vector<std::string>& out) {
    static const char* names[] = {"Parenthesis", "Brace", "Bracket", "None"};
    for (const TokenTree& t : trees) {
        switch (t.type) {
            case TokenTree::Type::Group:
                out.push_back(std::string("open:") + names[static_cast<int>(t.delimiter)]);
                normalize(t.inner, out);
                out.push_back(std::string("close:") + names[static_cast<int>(t.delimiter)]);
                break;
            case TokenTree::Type::Punct: out.push_back(std::string("punct:") + t.punct); break;
            case TokenTree::Type::Ident:
                out.push_back(kKeywords.count(t.text) ? "keyword:" + t.text : "identifier");
                break;
            case TokenTree::Type::Literal: out.push_back("literal:" + tag(t.text)); break;
        }
    }
}

// Each Stmt child of the body is normalized in order. The cases show that a trailing expression
// and a lone semicolon count as statements, while inner attributes and comments do not appear.
std::vector<std::string> body_tokens(const std::string& body) {
    const FilePtr file = parse_ok("fn f() " + body);
    std::vector<std::string> out;
    if (!file) return out;
    for (const Node* stmt : first_fn(*file)->child(Role::Body)->all(Role::Stmt))
        normalize(token_trees(*file, *stmt), out);
    return out;
}

using Tokens = std::vector<std::string>;

// Compound operators appear as separate punctuation tokens, as in += giving "+" then "=", and a
// suffix-free integer gives "literal:int:".
TEST(RustPrinter, StatementTokenTrees) {
    EXPECT_EQ(body_tokens("{ let mut sum: u64 = 0; for x in values.iter() { sum += *x as u64; } sum }"),
              (Tokens{"keyword:let", "keyword:mut", "identifier", "punct::", "identifier", "punct:=", "literal:int:",
                      "punct:;", "keyword:for", "identifier", "keyword:in", "identifier", "punct:.", "identifier",
                      "open:Parenthesis", "close:Parenthesis", "open:Brace", "identifier", "punct:+", "punct:=",
                      "punct:*", "identifier", "keyword:as", "identifier", "punct:;", "close:Brace", "identifier"}));
    const std::vector<std::pair<std::string, Tokens>> cases = {
        {"{}", {}},
        {"{ { } }", {"open:Brace", "close:Brace"}},
        {"{ let x: &'static str = y; }",
         {"keyword:let", "identifier", "punct::", "punct:&", "punct:'", "keyword:static", "identifier", "punct:=",
          "identifier", "punct:;"}},
        {"{ 'a: loop {} }", {"punct:'", "identifier", "punct::", "keyword:loop", "open:Brace", "close:Brace"}},
        {"{ match r#match { _ => crate::dyn_x } }",
         {"keyword:match", "identifier", "open:Brace", "identifier", "punct:=", "punct:>", "identifier", "punct::",
          "punct::", "identifier", "close:Brace"}},
        {"{ true }", {"keyword:true"}},
        {"{ let _: &dyn T = x; }",
         {"keyword:let", "identifier", "punct::", "punct:&", "identifier", "identifier", "punct:=", "identifier",
          "punct:;"}},
        {"{ Self::new() }",
         {"keyword:Self", "punct::", "punct::", "identifier", "open:Parenthesis", "close:Parenthesis"}},
        {"{ pair.0 }", {"identifier", "punct:.", "literal:int:"}},
        {"{ pair.0.1 }", {"identifier", "punct:.", "literal:int:", "punct:.", "literal:int:"}},
        {"{ println!(\"{}\", n); }",
         {"identifier", "punct:!", "open:Parenthesis", "literal:str", "punct:,", "identifier", "close:Parenthesis",
          "punct:;"}},
        {"{ vec![0u16; 4] }",
         {"identifier", "punct:!", "open:Bracket", "literal:int:u16", "punct:;", "literal:int:", "close:Bracket"}},
        {"{ /// note\n let x = 1; }",
         {"punct:#", "open:Bracket", "identifier", "punct:=", "literal:str", "close:Bracket", "keyword:let",
          "identifier", "punct:=", "literal:int:", "punct:;"}},
        {"{ a; ; b }", {"identifier", "punct:;", "punct:;", "identifier"}},
        {"{ if x {}; }", {"keyword:if", "identifier", "open:Brace", "close:Brace", "punct:;"}},
        {"{ #![allow(x)] // c\n x }", {"identifier"}},
        {"{ a <<= 1 }", {"identifier", "punct:<", "punct:<", "punct:=", "literal:int:"}},
        {"{ fn inner() { x + 1 } }",
         {"keyword:fn", "identifier", "open:Parenthesis", "close:Parenthesis", "open:Brace", "identifier",
          "punct:+", "literal:int:", "close:Brace"}},
    };
    for (const auto& [body, expected] : cases) EXPECT_EQ(body_tokens(body), expected) << body;
    // Normalization keeps the operator, so these two bodies differ.
    EXPECT_NE(body_tokens("{ x + 1 }"), body_tokens("{ x - 1 }"));
    // Names and literal values are erased, so these two bodies compare equal.
    EXPECT_EQ(body_tokens("{ a + 1 }"), body_tokens("{ b + 2 }"));
}

// Token text is written straight from the tokens; it must be what writing the node's token trees gives.
TEST(RustPrinter, TokenTextIsTheTextOfTheTokenTrees) {
    // The source mixes labels, tuple indexes, macro bodies with stray punctuation, closures and
    // reordered generics so that the walk meets many different kinds of node.
    const FilePtr file = parse_ok(
        "/// doc \"q\"\n#[attr(a = 1)] pub fn f<'a, T, 'b>(x: &'a [u8; 2]) -> Option<&'b T> where T: 'a {\n"
        "  'l: loop { break 'l; } let t = p.0.1; let _ = 0..=9; ; m!(a::b, 'x' 'y ## #\"s\" {} [()] ({[]}));\n"
        "  if x { } else { {} } let c = |a: &&u8| -> bool { a == &&0 }; x?.y::<u8>()\n}\n"
        "struct S<T>(T); impl<'a, T: 'a, const N: usize> S<T> { fn g<A, 'c, B>() {} }\n");
    ASSERT_TRUE(file);
    std::size_t nodes = 0;
    walk(file->root(), [&](const Node& node, const Node*, Role) {
        std::string streamed;
        // Every node in the tree is checked, not just the top-level ones, because the walk always
        // returns Enter.
        append_token_text(*file, &node, streamed);
        EXPECT_EQ(streamed, token_text(token_trees(*file, node)));
        ++nodes;
        return Visit::Enter;
    });
    // Guards against a walk that visits too few nodes for the comparison to mean much.
    EXPECT_GT(nodes, 100u);
}

TEST(RustPrinter, LiteralReader) {
    const std::vector<std::pair<std::string, std::string>> tags = {
        {"\"a\"", "str"},      {"r\"a\"", "str"},        {"r#\"a\"#", "str"},     {"b\"a\"", "bytes"},
        {"br\"a\"", "bytes"},  {"c\"a\"", "cstr"},       {"cr\"a\"", "cstr"},     {"'a'", "char"},
        {"b'a'", "byte"},      {"7", "int:"},            {"7u16", "int:u16"},     {"7_u16", "int:u16"},
        {"2.5", "float:"},     {"1e3", "float:"},        {"2.5f64", "float:f64"}, {"1f32", "int:f32"},
        {"1.0f32", "float:f32"}, {"0xFFu16", "int:u16"}, {"-1", "int:"},          {"-2.5", "float:"},
        {"true", "other"},     {"x", "other"},           {"1 2", "other"},        {"\"open", "other"},
        {"'ab'", "other"},     {"- 1", "other"},         {"", "other"},           {"'a", "other"},
        {"0x", "other"},
    };
    // A suffix counts only if the literal reads as a number: "1f32" stays an Int with suffix f32,
    // while "1.0f32" is a Float. A leading minus is accepted only when attached, so "-1" reads and
    // "- 1" does not.
    for (const auto& [text, expected] : tags) EXPECT_EQ(tag(text), expected) << text;
    const auto b = read_literal("false");
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b->type, LiteralType::Bool);
    const auto v = string_value("\"a\\n\\u{e9}\\x41\\\n   b\"");
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(*v, "a\n\xC3\xA9" "Ab");
    // An unknown escape makes the whole string value fail rather than being passed through.
    EXPECT_FALSE(string_value("\"\\q\"").ok());
}

}  // namespace
}  // namespace varkle::rust
