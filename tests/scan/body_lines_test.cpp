// Body code and comment line counting over real parsed bodies.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "rust/parser.hpp"
#include "rust/walk.hpp"
#include "scan/body_lines.hpp"

namespace varkle::scan {
namespace {

// The counts of the first function body in `text`, or the counting error. Counting from the parsed tokens must
// agree with lexing the whole body text again.
std::pair<std::string, std::pair<std::uint64_t, std::uint64_t>> count_first_body(const std::string& text) {
    rust::ParseResult parsed = rust::parse_file(text);
    if (!parsed.ok()) return {"parse: " + parsed.error().message, {}};
    const rust::File& file = *parsed.file();
    const rust::Node* body = nullptr;
    rust::walk(file.root(), [&](const rust::Node& node, const rust::Node*, rust::Role) {
        if (node.kind != rust::Kind::ItemFn || node.child(rust::Role::Body) == nullptr) return rust::Visit::Enter;
        body = node.child(rust::Role::Body);
        return rust::Visit::Stop;
    });
    if (body == nullptr) return {"no body", {}};
    Result<BodyCounts> counts = body_counts(text, file, *body);
    if (!counts.ok()) return {counts.error(), {}};
    Result<BodyCounts> lexed = body_counts(text, body_braces(file, *body));
    EXPECT_TRUE(lexed.ok() && lexed->lines == counts->lines && lexed->comments == counts->comments) << text;
    return {"", {counts->lines, counts->comments}};
}

std::pair<std::uint64_t, std::uint64_t> counts_of(const std::string& text) {
    auto [error, counts] = count_first_body(text);
    EXPECT_EQ(error, "") << text;
    return counts;
}

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(BodyLines, WorkedExampleCountsCodeAndCommentOnlyLines) {
    const std::string text = std::string(9, '\n') +
                             "fn f(x: bool) -> bool { // entry\n"
                             "    // a comment\n"
                             "\n"
                             "    let y = x; // trailing\n"
                             "    /* block\n"
                             "\n"
                             "       end */\n"
                             "    /// doc\n"
                             "    y\n"
                             "}\n";
    EXPECT_EQ(counts_of(text), std::make_pair(std::uint64_t{2}, std::uint64_t{4}));
    EXPECT_EQ(counts_of(crlf(text)), std::make_pair(std::uint64_t{2}, std::uint64_t{4}));
}

TEST(BodyLines, CasesOfCodeCommentsAndDocComments) {
    struct Case {
        const char* text;
        std::uint64_t lines;
        std::uint64_t comments;
    };
    const Case cases[] = {
        {"fn f() {}", 0, 0},
        {"fn f() {\n\n   \n\t\n}", 0, 0},
        {"fn f() { x }", 1, 0},
        {"fn f() {\n    x }", 1, 0},
        {"fn f() {\n    x\n}", 1, 0},
        {"fn f() { // why\n}", 0, 1},
        {"fn f() {\n    x; // and why\n}", 1, 0},
        {"fn f() {\n    /* a\n\n    b */\n}", 0, 2},
        {"fn f() {\n    /* a\n  c\n    b */\n}", 0, 3},
        {"fn f() {\n    /* a /* nested */ still\n    */\n}", 0, 2},
        {"fn f() {\n    //! inner\n    /*! inner */\n    /// outer\n    /** outer */\n    x\n}", 1, 0},
        {"fn f() {\n    //// four\n    /**/\n    /*** three */\n    //\n}", 0, 4},
        {"fn f() {\n    /* a\n \u3000\u2003\n    b */\n}", 0, 2},
        {"fn f() {\n    let s = \"a\n\nb\";\n}", 2, 0},
        {"fn f() {\n    let s = r#\"a\n   \nb\"#;\n}", 3, 0},
        {"fn f() {\n    let g = || {\n        1\n    };\n    fn inner() {}\n}", 4, 0},
        {"fn f() {\n    m!(a,\n       // in a macro\n       b);\n}", 2, 1},
        // The lexer reads `#"` as one token, so the quote after `a` opens a string that runs to the body's end.
        {"fn f() {\n    m!(#\"a\");\n    // c\n}", 2, 0},
        {"fn f() {\n    m!(##\"a\");\n    // c\n}", 1, 1},
        {"fn f() {\n    m!(a ##\n    // c\n    b);\n}", 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counts_of(c.text), std::make_pair(c.lines, c.comments)) << c.text;
}

TEST(BodyLines, SpacesWithoutALexerKindAreCode) {
    // White space to Unicode, but no token kind of the lexer: the parse drops them, the count does not.
    for (const char* space : {"\u00A0", "\u1680", "\u2000", "\u2005", "\u200A", "\u202F", "\u205F", "\u3000"}) {
        const std::string alone = std::string("fn f() {\n    let a = 1;\n") + space + "\n}";
        EXPECT_EQ(counts_of(alone), std::make_pair(std::uint64_t{2}, std::uint64_t{0})) << alone;
        const std::string before_comment = std::string("fn f() {\n  ") + space + "  // c\n    a\n}";
        EXPECT_EQ(counts_of(before_comment), std::make_pair(std::uint64_t{2}, std::uint64_t{0})) << before_comment;
    }
    // The lexer's own white space beyond ASCII adds no line.
    EXPECT_EQ(counts_of("fn f() {\n    a\n\u2028\u0085\n}"), std::make_pair(std::uint64_t{1}, std::uint64_t{0}));
}

TEST(BodyLines, CarriageReturnsCountOnlyInsideMultiLineLiterals) {
    const std::string body = "fn f() {\n    // note\n    let s = \"a\n\nb\";\n\n    s\n}\n";
    EXPECT_EQ(counts_of(body), std::make_pair(std::uint64_t{3}, std::uint64_t{1}));
    // The empty line inside the literal is a lone carriage return, which counts as code.
    EXPECT_EQ(counts_of(crlf(body)), std::make_pair(std::uint64_t{4}, std::uint64_t{1}));
}

TEST(BodyLines, ByteOrderMarkAndInterpreterLineChangeNothing) {
    const std::string text = "fn f() {\n    // c\n    let x = \"é\";\n    x\n}\n";
    EXPECT_EQ(counts_of("\xEF\xBB\xBF" + text), counts_of(text));
    EXPECT_EQ(counts_of("#!/usr/bin/env run\n" + text), counts_of(text));
    EXPECT_EQ(counts_of(text), std::make_pair(std::uint64_t{2}, std::uint64_t{1}));
}

TEST(BodyLines, InconsistentBraceOffsetsAreInvalidSpans) {
    const std::string text = "fn f() { \xC3\xA9 }";  // é is two bytes, from offset 9
    for (BodyBraces braces : {BodyBraces{1, 9, 8}, BodyBraces{1, 9, 99}, BodyBraces{1, 99, 99},
                              BodyBraces{1, 10, 12}, BodyBraces{1, 9, 10}}) {
        Result<BodyCounts> counts = body_counts(text, braces);
        ASSERT_FALSE(counts.ok()) << braces.begin << ".." << braces.end;
        EXPECT_EQ(counts.error(), "invalid source span");
    }
    // A block comment left open runs to the end of the body text.
    const std::string open = "{ x\n  /* open\n  more }";
    Result<BodyCounts> unclosed = body_counts(open, BodyBraces{1, 1, open.size() - 1});
    ASSERT_TRUE(unclosed.ok());
    EXPECT_EQ(std::make_pair(unclosed->lines, unclosed->comments), std::make_pair(std::uint64_t{1}, std::uint64_t{2}));

    Result<BodyCounts> whole = body_counts(text, BodyBraces{1, 8, text.size()});
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole->lines, 1u);
    EXPECT_TRUE(body_counts(text, BodyBraces{1, text.size(), text.size()}).ok());
}

}  // namespace
}  // namespace varkle::scan
