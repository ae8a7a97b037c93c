/*
 * Checks the raw lexer on its own. count_tokens counts every raw token, including whitespace runs
 * and comments, and counts multi-character punctuation such as `::` or `..=` once per character.
 * lex returns the tokens themselves, and these tests compare each token's kind, doc style, byte
 * length, literal kind and suffix offset with the source text.
 */
#include "rust/lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varkle::rust {
namespace {

// A source text and how many raw tokens count_tokens must find in it.
struct CountCase {
    std::string text;
    std::uint64_t count;
};

// "fn main() {}\n" gives 9 tokens: fn, a space, main, (, ), a space, {, }, and the final line feed
// as a whitespace run.
TEST(RustLexer, TokenCounts) {
    const std::vector<CountCase> cases = {
        {"fn main() {}\n", 9},
        {"use a::b; // c\n", 10},
        {"", 0},
        {"   \t\n\r\n  ", 1},                      // one whitespace run
        {"a::b", 4},                               // `::` counts 2
        {"x->y", 4},
        {"a..=b", 5},                              // `..=` counts 3
        {"##", 1},                                 // `#` followed by `#`
        {"#\"x\"", 3},                             // `#"` then `x` then an unterminated string
        {"#[a]", 4},
        {"/* a /* b */ c */x", 2},                 // nested block comment is one token
        {"/* never closed", 1},
        {"/// doc\n//! inner\n", 4},
        {"'a 'static", 3},
        {"'a' b'x' \"s\"suffix 1u8 2.5f32 0x1F 1e10", 13},
        {"r\"raw\" r#\"a\"b\"# br\"x\" c\"y\" cr#\"z\"#", 9},
        {"r#match", 1},
        {"\"unterminated", 1},
        {"\xEF\xBB\xBF" "fn", 2},                 // a byte-order mark is one token
        {"#!/usr/bin/env x\nfn", 12},              // no shebang: the line counts like any other text
        {"a\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "b c", 3},  // an identifier-like run with emoji is one token
        {"\xF0\x9F\x98\x80", 1},
        {"\\", 1},                                 // unknown character
        {"1..2", 4},                               // `1` then `..`: no fraction
        {"x.0.1", 3},                              // `0.1` lexes as one float
        {"1.foo()", 5},
        {"\xC2\xA0", 1},                           // no-break space is no whitespace of the lexer
        {"\xE2\x80\xA8", 1},                       // line separator is whitespace
    };
    for (const CountCase& c : cases) EXPECT_EQ(count_tokens(c.text), c.count) << c.text;
}

TEST(RustLexer, KindsLengthsAndDocStyles) {
    struct DocCase {
        std::string text;
        RawKind kind;
        DocStyle doc;
    };
    const std::vector<DocCase> cases = {
        {"// a", RawKind::LineComment, DocStyle::None},     {"/// a", RawKind::LineComment, DocStyle::Outer},
        {"////", RawKind::LineComment, DocStyle::None},     {"//! a", RawKind::LineComment, DocStyle::Inner},
        {"///", RawKind::LineComment, DocStyle::Outer},     {"/* a */", RawKind::BlockComment, DocStyle::None},
        {"/** a */", RawKind::BlockComment, DocStyle::Outer}, {"/**/", RawKind::BlockComment, DocStyle::None},
        {"/*** a */", RawKind::BlockComment, DocStyle::None}, {"/*! a */", RawKind::BlockComment, DocStyle::Inner},
        {"/*", RawKind::BlockComment, DocStyle::None},
    };
    for (const DocCase& c : cases) {
        const auto tokens = lex(c.text);
        ASSERT_EQ(tokens.size(), 1u) << c.text;
        EXPECT_EQ(tokens[0].kind, c.kind) << c.text;
        EXPECT_EQ(tokens[0].doc, c.doc) << c.text;
        EXPECT_EQ(tokens[0].length, c.text.size()) << c.text;
    }
    // A line comment stops before the line feed and keeps a carriage return.
    const auto crlf = lex("// a\r\nx");
    // The three tokens are the 5-byte comment `// a\r`, the line feed, and `x`.
    ASSERT_EQ(crlf.size(), 3u);
    EXPECT_EQ(crlf[0].length, 5u);
}

// suffix_start is a byte offset into the token. `1f32` stays an Int because it has no fraction or
// exponent, and `7_u16` leaves its underscore out of the suffix.
TEST(RustLexer, LiteralKindsAndSuffixes) {
    struct LitCase {
        std::string text;
        LiteralKind kind;
        std::string suffix;
    };
    const std::vector<LitCase> cases = {
        {"7", LiteralKind::Int, ""},          {"7u16", LiteralKind::Int, "u16"},  {"7_u16", LiteralKind::Int, "u16"},
        {"1f32", LiteralKind::Int, "f32"},    {"1.0f32", LiteralKind::Float, "f32"}, {"1e3", LiteralKind::Float, ""},
        {"0xFFu16", LiteralKind::Int, "u16"}, {"0b1010", LiteralKind::Int, ""},   {"2.", LiteralKind::Float, ""},
        {"'a'", LiteralKind::Char, ""},       {"'\\n'", LiteralKind::Char, ""},   {"b'a'", LiteralKind::Byte, ""},
        {"\"s\"", LiteralKind::Str, ""},      {"\"s\"x", LiteralKind::Str, "x"},  {"b\"s\"", LiteralKind::ByteStr, ""},
        {"br\"s\"", LiteralKind::RawByteStr, ""}, {"c\"s\"", LiteralKind::CStr, ""},
        {"cr\"s\"", LiteralKind::RawCStr, ""},
        {"r#\"a\"#", LiteralKind::RawStr, ""},
    };
    for (const LitCase& c : cases) {
        const auto tokens = lex(c.text);
        ASSERT_EQ(tokens.size(), 1u) << c.text;
        EXPECT_EQ(tokens[0].kind, RawKind::Literal) << c.text;
        EXPECT_EQ(tokens[0].literal, c.kind) << c.text;
        // A token without a suffix has suffix_start at its end, so the substring is empty.
        EXPECT_EQ(c.text.substr(tokens[0].suffix_start), c.suffix) << c.text;
    }
    // Without a closing quote, a `'` followed by a name lexes as a lifetime, so `'a` differs from
    // the char `'a'` only by that quote.
    EXPECT_EQ(lex("'a")[0].kind, RawKind::Lifetime);
    EXPECT_EQ(lex("'ab")[0].kind, RawKind::Lifetime);
}

}  // namespace
}  // namespace varkle::rust
