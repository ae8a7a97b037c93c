// Hostile Rust sources: nesting far beyond any real file, long operator chains, unterminated constructs and
// mangled bytes. The parser must answer with its own message or a tree that walks and prints, never crash.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rust/lexer.hpp"
#include "rust/literal.hpp"
#include "rust/parser.hpp"
#include "rust/printer.hpp"
#include "rust/walk.hpp"
#include "support/text.hpp"

namespace varkle::rust {
namespace {

// Far past any depth the parser accepts. Cases whose repeated piece opens several levels at once,
// such as "([{" or ">>", divide it so the total stays near this figure, and the let chain divides
// it by ten.
constexpr int kDeep = 100000;

using testing::repeat;

// Every node reachable and the whole file printable: the walks that later stages use. Returns the number of
// nodes and the length of the printed text.
std::pair<std::size_t, std::size_t> walk_and_print(const File& file) {
    std::size_t nodes = 0;
    // The visitor asks each node for its span and answers Visit::Enter, so the walk descends into
    // every child and the span code runs on every node of trees as deep as these inputs make.
    walk(file.root(), [&](const Node& node, const Node*, Role) {
        ++nodes;
        (void)file.span(node);
        return Visit::Enter;
    });
    return {nodes, token_text(file, &file.root()).size()};
}

// One source that must fail: a name that labels failures, and the exact message the parser must
// give.
struct Refused {
    const char* name;
    std::string source;
    std::string message;
};

// Two messages separate the limits. Bracket tokens hit the delimiter bound, even a run of openers
// that never closes, which gets this message rather than an unclosed-delimiter one. Prefix
// operators, returns, closures, types and patterns that nest without brackets, including the `<`
// of generic arguments, hit the syntax bound.
TEST(RustHostileSyntax, DeepNestingIsRefusedWithAMessage) {
    const std::string delimiters = "delimiters nested too deeply";
    const std::string syntax = "syntax nested too deeply";
    const std::vector<Refused> cases = {
        {"parentheses", "fn f() { let x = " + repeat("(", kDeep) + "1" + repeat(")", kDeep) + "; }", delimiters},
        {"blocks", "fn f() " + repeat("{", kDeep) + repeat("}", kDeep), delimiters},
        {"only_openers", repeat("(", kDeep), delimiters},
        {"macro_groups", "m! " + repeat("([{", kDeep / 3) + repeat("}])", kDeep / 3), delimiters},
        {"inline_modules", repeat("mod m {", kDeep) + repeat("}", kDeep), delimiters},
        {"attribute_list", "#[a" + repeat("(", kDeep) + repeat(")", kDeep) + "] fn f() {}", delimiters},
        {"const_generic_block", "fn f() { g::<" + repeat("{", kDeep) + "1" + repeat("}", kDeep) + ">(); }",
         delimiters},
        {"deref", "fn f() { let x = " + repeat("*", kDeep) + "a; }", syntax},
        {"borrows", "fn f() { let x = " + repeat("&mut ", kDeep) + "a; }", syntax},
        {"returns", "fn f() { " + repeat("return ", kDeep) + "1; }", syntax},
        {"breaks", "fn f() { " + repeat("break ", kDeep) + "; }", syntax},
        {"closures", "fn f() { let c = " + repeat("|x| ", kDeep) + "1; }", syntax},
        {"move_closures", "fn f() { let c = " + repeat("move || ", kDeep) + "1; }", syntax},
        {"ranges", "fn f() { let r = " + repeat("..", kDeep) + "; }", syntax},
        {"compound_assignment", "fn f() { " + repeat("a += ", kDeep) + "1; }", syntax},
        {"pointer_types", "type T = " + repeat("*const ", kDeep) + "u8;", syntax},
        {"function_pointer_types", "type T = " + repeat("fn() -> ", kDeep) + "u8;", syntax},
        {"impl_trait_returns", "fn f() -> " + repeat("impl Fn() -> ", kDeep) + "u8 {}", syntax},
        {"generic_arguments", "type T = " + repeat("A<", kDeep) + "u8" + repeat(">", kDeep) + ";", syntax},
        {"shift_closers", "type T = " + repeat("A<", kDeep) + "u8" + repeat(">>", kDeep / 2) + ";", syntax},
        {"turbofish", "fn f() { a" + repeat("::<b", kDeep) + repeat(">", kDeep) + "(); }", syntax},
        {"box_patterns", "fn f() { let " + repeat("box ", kDeep) + "x = 1; }", syntax},
        {"binding_patterns", "fn f() { let " + repeat("a @ ", kDeep) + "x = 1; }", syntax},
    };
    for (const Refused& c : cases) {
        const ParseResult result = parse_file(c.source);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().message, c.message) << c.name;
        // Every source here is one line long, so the reported line must be 1.
        EXPECT_EQ(result.error().position.line, 1u) << c.name;
    }
}

// Unlike the cases above, these must succeed: postfix chains, binary operators, else-if ladders,
// or-patterns and long flat lists stay within the bounds however long they are.
TEST(RustHostileSyntax, LongChainsParseWalkAndPrint) {
    // Chains build trees as deep as the chain is long while the parser itself loops.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"additions", "fn f() { let x = " + repeat("1 + ", kDeep) + "1; }"},
        {"casts_and_sums", "fn f() { let x = " + repeat("a as u8 + ", kDeep / 2) + "b; }"},
        {"fields", "fn f() { let x = a" + repeat(".b", kDeep) + "; }"},
        {"calls", "fn f() { let x = a" + repeat("()", kDeep) + "; }"},
        {"method_calls", "fn f() { let x = a" + repeat(".b()", kDeep) + "; }"},
        {"indexing", "fn f() { let x = a" + repeat("[0]", kDeep) + "; }"},
        {"try_operators", "fn f() { let x = a" + repeat("?", kDeep) + "; }"},
        {"else_if", "fn f() { if a {} " + repeat("else if a {} ", kDeep) + "}"},
        {"or_patterns", "fn f() { match a { " + repeat("x | ", kDeep) + "x => 1 } }"},
        {"let_chain", "fn f() { if " + repeat("let a = b && ", kDeep / 10) + "c {} }"},
        {"path_segments", "type T = a" + repeat("::a", kDeep) + ";"},
        {"lifetime_parameters", "fn f<" + repeat("'a, ", kDeep) + ">() {}"},
        {"outer_attributes", repeat("#[a] ", kDeep) + "fn f() {}"},
        {"empty_statements", "fn f() { " + repeat(";", kDeep) + " }"},
        {"items", repeat("fn f() {}\n", kDeep)},
    };
    for (const auto& [name, source] : cases) {
        const ParseResult result = parse_file(source);
        ASSERT_TRUE(result.ok()) << name << ": " << result.error().message;
        const auto [nodes, printed] = walk_and_print(*result.file());
        EXPECT_GT(nodes, 1u) << name;
        EXPECT_GT(printed, 0u) << name;
    }
}

// Deep but plausible nesting (generated code, nested closures and functions, type-level numbers) still parses.
TEST(RustHostileSyntax, NestingJustInsideTheBoundsIsUsable) {
    // 200 levels must sit inside both bounds for every form below, including bracket nesting,
    // prefix operators, nested generic types and patterns.
    const int depth = 200;
    const std::vector<std::string> sources = {
        "fn f() { let x = " + repeat("(", depth) + "1" + repeat(")", depth) + "; }",
        "fn f() " + repeat("{ ", depth) + repeat("} ", depth),
        "fn f() { " + repeat("g(", depth) + "1" + repeat(")", depth) + "; }",
        "fn f() { " + repeat("if a { ", depth) + repeat("} ", depth) + "}",
        "fn f() { let c = " + repeat("move |x| { ", depth) + "1" + repeat(" }", depth) + "; }",
        "type T = " + repeat("UInt<", depth) + "UTerm" + repeat(", B1>", depth) + ";",
        "fn f() { let x = " + repeat("-", depth) + "a; }",
        "fn f() { let " + repeat("&(", depth) + "x" + repeat(",)", depth) + " = 1; }",
        repeat("mod m { ", depth) + repeat("} ", depth),
        // How deep a function is measured as one of its own is the scan's business.
        repeat("fn f(a: u8) { ", depth) + repeat("} ", depth),
    };
    for (const std::string& source : sources) {
        const ParseResult result = parse_file(source);
        ASSERT_TRUE(result.ok()) << source.substr(0, 40) << ": " << result.error().message;
        walk_and_print(*result.file());
    }
}

// The expected message and column. Columns are 0-based and point at the start of the broken
// construct, so "fn f(" reports 4, the `(`, and ")))" reports 0.
struct Unterminated {
    const char* source;
    const char* message;
    std::uint32_t column;
};

TEST(RustHostileSyntax, UnterminatedConstructs) {
    const std::vector<Unterminated> cases = {
        {"fn f() { let x = \"abc", "unterminated literal", 17},
        {"fn f() { r###\"abc", "unterminated literal", 9},
        {"fn f() { r##\"x\"#; }", "unterminated literal", 9},
        {"fn f() { '", "unterminated literal", 9},
        {"fn f() { b\"abc", "unterminated literal", 9},
        {"fn f() {} /* /* */", "unterminated block comment", 10},
        {"fn f() {} /** doc", "unterminated block comment", 10},
        {"fn f(", "unclosed delimiter", 4},
        {")))", "unexpected closing delimiter", 0},
        {"fn f() { \x01 }", "unexpected character in source", 9},
        {"fn f() { let x = 1e; }", "invalid numeric literal", 17},
    };
    for (const Unterminated& c : cases) {
        const ParseResult result = parse_file(c.source);
        ASSERT_FALSE(result.ok()) << c.source;
        EXPECT_EQ(result.error().message, c.message) << c.source;
        EXPECT_EQ(result.error().position.line, 1u) << c.source;
        EXPECT_EQ(result.error().position.column, c.column) << c.source;
    }
}

// Escapes that Rust refuses give no value, so a `#[path = "..."]` holding one is not taken as a file name.
TEST(RustHostileSyntax, OutOfRangeEscapesHaveNoStringValue) {
    // Pairs of a literal and either its decoded value or the message string_value gives for it.
    // `\x` above 7f, a surrogate, a scalar beyond 10FFFF, seven hex digits and empty braces are
    // refused, while 10FFFF itself decodes to its four UTF-8 bytes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"\\x7f\"", "\x7F"},
        {"\"\\x80\"", "invalid escape in string literal"},
        {"\"\\xff.rs\"", "invalid escape in string literal"},
        {"\"\\u{D800}\"", "invalid escape in string literal"},
        {"\"\\u{110000}\"", "invalid escape in string literal"},
        {"\"\\u{1234567}\"", "invalid escape in string literal"},
        {"\"\\u{}\"", "invalid escape in string literal"},
        {"\"\\u{10FFFF}\"", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [literal, expected] : cases) {
        auto value = string_value(literal);
        // Comparing either the value or the error with one expected string makes a case fail both
        // ways: a decoded value where a refusal was due cannot match the message.
        EXPECT_EQ(value ? *value : value.error(), expected) << literal;
    }
    EXPECT_FALSE(read_literal("'\\x80'").ok());
    EXPECT_TRUE(read_literal("'\\x7f'").ok());
}

// Mangled copies of a small file: every outcome is a tree or a message, and the token count covers any bytes.
TEST(RustHostileSyntax, MangledSourcesNeverCrash) {
    // A small file touching many lexer and parser paths: doc and inner attributes, use trees,
    // generics with lifetimes and bounds, match ranges and guards, a raw string holding quotes,
    // byte and Unicode-escape literals, a nested block comment and macro_rules.
    const std::string base =
        "//! crate docs\n#![allow(dead_code)]\nuse std::{fmt, io::Write as W};\n"
        "/// A thing.\n#[derive(Debug)]\npub struct S<'a, T: Clone + 'a> { pub a: &'a [T], b: Option<Box<dyn Fn(u8) -> u8>> }\n"
        "impl<'a, T> S<'a, T> where T: Clone { pub fn f(&self, x: u32) -> Result<u32, ()> {\n"
        "    let v = match x { 0..=9 => x as u64, n if n > 100 => { return Err(()) } _ => 1 };\n"
        "    let s = r#\"raw \"str\"\"#; let c = b'\\n'; let e = '\\u{1F600}'; /* nested /* block */ */\n"
        "    macro_rules! m { ($($t:tt)*) => { $($t)* }; } m!(let _ = v;);\n"
        "    Ok(x.wrapping_add(1))\n} }\n";
    // Fragments whose insertion breaks pairing or lexing: lone delimiters, quotes, a raw-string
    // opener, comment markers, a backslash, stray and partial multi-byte sequences, a carriage
    // return and multi-character punctuation.
    const std::vector<std::string> inserts = {"(", ")", "{", "}", "[", "]", "<", ">", "'", "\"", "r#\"", "#", "/*",
                                              "*/", "\\", "\xFF", "\xE2\x80", "\r", "\xC2\x85", "\0", "..=", "::"};
    std::uint64_t state = 0x9E3779B97F4A7C15u;  // fixed seed: the same inputs every run
    // A xorshift step with shifts 13, 7 and 17. From a nonzero seed it never reaches zero, so the
    // edits keep varying.
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // 2000 rounds, each applying three random edits to a fresh copy of the base.
    for (int round = 0; round < 2000; ++round) {
        std::string text = base;
        for (int edit = 0; edit < 3; ++edit) {
            // The modulus includes text.size(), so an insert can append at the end and a resize
            // can keep the whole text.
            std::size_t at = next() % (text.size() + 1);
            switch (next() % 4) {
                case 0: text.insert(at, inserts[next() % inserts.size()]); break;
                // Removes 0 to 11 bytes. erase stops at the end of the string when fewer bytes
                // remain.
                case 1: text.erase(at, next() % 12); break;
                case 2: text.resize(at); break;
                default:
                    if (at < text.size()) text[at] = static_cast<char>(next());
                    break;
            }
        }
        (void)count_tokens(text);
        const ParseResult result = parse_file(text);
        if (result.ok()) {
            walk_and_print(*result.file());
        } else {
            // A refusal must still carry a message and a 1-based line.
            EXPECT_FALSE(result.error().message.empty()) << text;
            EXPECT_GE(result.error().position.line, 1u) << text;
        }
    }
}

// A token's end and a delimiter's partner are kept aside when they do not fit in the token: tokens longer than
// 64 KiB and delimiters tens of thousands of tokens apart read as any other.
TEST(RustHostileSyntax, LongTokensAndFarDelimiters) {
    // The literal, 70002 bytes with its quotes, and the doc comment both exceed 65536 bytes. The
    // call holds 40000 arguments, which makes 80000 tokens between its parentheses.
    const std::string literal = "\"" + repeat("x", 70000) + "\"";
    const std::string doc = "/// " + repeat("d", 70000);
    const std::string text = "const S: &str = " + literal + ";\n" + doc + "\nfn f() { g(" + repeat("a, ", 40000) +
                             "); }\n";
    const ParseResult parsed = parse_file(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    // File tokens skip whitespace: const, S, :, &, str and = are tokens 0 to 5. So the literal is
    // token 6, `;` is 7 and the doc comment is 8.
    const File& file = *parsed.file();
    const TokenVector& tokens = file.tokens();
    // Compared as truths: a failure should not print the texts.
    EXPECT_TRUE(file.token_text(6) == literal);
    // The prefix `const S: &str = ` is 16 bytes long, and the span's stop lies just past the
    // literal's last byte.
    EXPECT_EQ(file.token_span(6).stop, 16 + literal.size());
    EXPECT_TRUE(file.token_text(8) == doc);
    EXPECT_TRUE(file.doc_comment_text(8) == " " + repeat("d", 70000));
    // Counting on from the doc comment at 8, the tokens fn, f, (, ), { and g are 9 to 14.
    const std::uint32_t open = 15;  // `(` of the call
    ASSERT_EQ(tokens[open].punct(), '(');
    const std::uint32_t close = tokens.partner(open);
    // 40000 pairs of `a` and `,` lie between the parentheses, so the `)` is 80001 tokens after the
    // `(`.
    EXPECT_EQ(close - open, 80001u);
    EXPECT_EQ(tokens[close].punct(), ')');
    EXPECT_EQ(tokens.partner(close), open);
    EXPECT_EQ(tokens.partner(close + 2), 13u);  // the body's `}` and `{`
    // A literal has no partner, so the lookup gives npos.
    EXPECT_EQ(tokens.partner(6), npos);
    // 2 * 70000 + 3 * 40000 = 260000. A longer printed text shows the printer dropped neither the
    // long tokens nor the argument list.
    EXPECT_GT(token_text(file, &file.root()).size(), 2 * 70000 + 3 * 40000);
}

// A file whose tree would not fit the memory it may use is refused before the tree is built, and the same text
// parses, in place and unchanged, when the memory allows it.
TEST(RustHostile, TreeBeyondTheMemoryLimitIsRefusedBeforeItIsBuilt) {
    const std::string text = repeat("fn f(a: u32) -> u32 { a + 1 }\n", 1000);
    // A budget of 1000 tokens is too small for this text. The refusal carries a default Position,
    // tied to no place in the source.
    const ParseResult refused = parse_file_in_place(text, 1000 * kTreeBytesPerToken);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "file too large to parse");
    EXPECT_EQ(refused.error().position, Position{});

    const ParseResult parsed = parse_file_in_place(text, 20000 * kTreeBytesPerToken);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    // In place means the file's text views the caller's string, so the two data pointers are
    // equal.
    EXPECT_EQ(parsed.file()->text().data(), text.data());
    EXPECT_EQ(parsed.file()->root().children.size(), 1000u);
    EXPECT_EQ(parsed.file()->token_span(parsed.file()->tokens().size() - 1).start, (Position{1000, 28}));
}

}  // namespace
}  // namespace varkle::rust
