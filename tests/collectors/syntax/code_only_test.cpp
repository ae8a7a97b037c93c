#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/syntax/code_only.hpp"
#include "rust/parser.hpp"
#include "rust/printer.hpp"
#include "rust/walk.hpp"

namespace varkle::collectors::syntax {
namespace {

struct Case {
    const char* path;
    std::string text;
    std::string code;
};

std::string code_of(std::string_view path, std::string_view text) {
    auto code = code_only(path, text);
    EXPECT_TRUE(code.ok()) << path << ": " << code.error();
    return code.ok() ? *code : "";
}

void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string code = code_of(c.path, c.text);
        EXPECT_EQ(code, c.code) << c.path << ": " << c.text;
        EXPECT_EQ(code.size(), c.text.size()) << c.text;
    }
}

TEST(CodeOnly, Python) {
    expect_cases({
        {"a.py", "import a.b.c\n# x.y.z\nvalue = 'p.q.r'\nreal.x.y\n",
         "            \n       \nvalue =        \nreal.x.y\n"},
        {"a.pyi", "from m import (\n  a,\n  b)\nx = 1\n", "               \n    \n    \nx = 1\n"},
        {"a.py", "s = f'literal.a.b {real.x.y}'\n", "s =               {real.x.y} \n"},
        // A string inside a replacement field is masked again; the brackets stay.
        {"a.py", "s = f\"{d['k']}\"\n", "s =   {d[   ]} \n"},
        {"a.py", "s = f'{x!r:>{w}}' \"tail\"\n", "s =   {x!r:>{w}}        \n"},
        {"a.py", "from __future__ import annotations\n", "from __future__ import annotations\n"},
        // Line feeds inside a masked string stay; carriage returns become spaces, also the one that ends a
        // comment.
        {"a.py", "s = \"\"\"a\r\nb\"\"\"\r\nx = 1  # c\r\n", "s =      \n    \r\nx = 1      \n"},
        {"a.py", "# é\nx\n", "    \nx\n"},
        {"a.py", "", ""},
    });
}

TEST(CodeOnly, TypeScript) {
    expect_cases({
        {"a.ts", "import { x } from 'a.b';\n// x.y.z\nconst v = `p.q.r`;\nreal.x.y;\n",
         "                        \n        \nconst v =        ;\nreal.x.y;\n"},
        {"a.ts", "export function f() { return `literal.a.b ${real.x.y}`; }\n",
         "export function f() { return              ${real.x.y} ; }\n"},
        {"a.mts", "const t = `a ${`b ${c.d} e`} f`;\n", "const t =    ${   ${c.d}   }   ;\n"},
        // The predefined type is a node of kind "string" too; a property named string is code.
        {"a.cts", "let name: string = o.string;\n", "let name:        = o.string;\n"},
        {"a.ts", "const r = /a.b/g.test(s); /* c.d\n*/ x;\n", "const r =       .test(s);       \n   x;\n"},
        {"a.ts", "export { y } from './y.z';\nconst m = await import('m.n');\n",
         "export { y } from        ;\nconst m = await import(     );\n"},
        {"a.tsx", "const e = <div className=\"c.d\">t.u {v.w}</div>;\n",
         "const e = <div className=     >t.u {v.w}</div>;\n"},
        {"a.ts", "// ü\r\nlet a = 'ß';\r\n", "     \r\nlet a =     ;\r\n"},
    });
}

TEST(CodeOnly, ImportTypeArgumentsAreMaskedWithOrWithoutTheRetry) {
    // The grammar refuses this zero-argument call; the retry parses it.
    std::string failing =
        "function load(importOriginal: any) { return importOriginal<typeof import('fake.deep.navigation')>() }\n";
    std::string code = code_of("a.ts", failing);
    EXPECT_EQ(code.size(), failing.size());
    EXPECT_EQ(code.find("fake.deep.navigation"), std::string::npos);
    EXPECT_NE(code.find("return importOriginal"), std::string::npos);
    EXPECT_NE(code.find("() }"), std::string::npos);

    // This one parses cleanly the first time; the range is masked all the same.
    std::string clean = "load<typeof import(\"a.b\")>(1);\nlet t: typeof import('c.d') = x;\n";
    EXPECT_EQ(code_of("b.ts", clean), "load                      (1);\nlet t: typeof import(     ) = x;\n");
}

TEST(CodeOnly, Rust) {
    expect_cases({
        {"a.rs", "// x.y.z\nlet v = \"p.q.r\";\nreal.x.y;\n", "        \nlet v =        ;\nreal.x.y;\n"},
        {"a.rs", "/* a /* b */ c */x", "                 x"},
        {"a.rs", "/* open /* inner */\nstill", "                   \n     "},
        {"a.rs", "x \"abc\ndef", "x     \n   "},
        {"a.rs", "let c = 'ab'; f('x', b'y');", "let c =     ; f(   ,     );"},
        {"a.rs", "r##\"a \"# b\"##;x", "             ;x"},
        {"a.rs", "\"s\"suffix 1u8 2.5f32 c\"x\" br\"y\" cr#\"z\"#;", "          1u8 2.5f32                   ;"},
        {"a.rs", "fn f<'a>(x: &'a str) {} r#type", "fn f<'a>(x: &'a str) {} r#type"},
        {"a.rs", "//! inner\n/// outer\n/** block */ fn g() {}\r\n",
         "         \n         \n             fn g() {}\r\n"},
        {"a.rs", "// é\nx", "     \nx"},
    });
}

// The model writes a node's token text with its literals blanked instead of reading the token text again for
// its code-only text: both must agree on every node, whatever literal, comment or macro token it holds.
TEST(CodeOnly, BlankedTokenTextIsTheCodeOnlyTextOfTheTokenText) {
    const std::string source =
        "//! Inner \"doc\" with \\ and \ttab\n"
        "#![allow(unused)]\n"
        "/// Outer doc: ünïcödé /* not a comment */\n"
        "/** block /* nested */ doc */\n"
        "pub fn f<'a, T: 'a, const N: usize>(x: &'a str, c: char) -> &'a str where T: Clone {\n"
        "    let s = r#\"raw \"quoted\" // and /* */\"#; let r2 = r##\"a\"# b\"##;\n"
        "    let b = b\"by\\\"tes\\n\"; let rb = br#\"raw\"#; let cs = c\"c\"; let cr = cr\"x\";\n"
        "    let ch = 'x'; let q = '\\''; let by = b'\\\\'; let u = 'ü'; let m = \"multi\nline\r\n\";\n"
        "    /* nested /* block */ comment */ let v = 1; // line\n"
        "    'outer: loop { break 'outer; }\n"
        "    let t = ((1, 2), 3); let n = t.0.1 + 1.5e3 as i32 + 0x1F_u8 as i32 + 2.0f64 as i32;\n"
        "    let _ = matches!(c, 'a'..='z' | 'Ä') && \"s\"suffix == x;\n"
        "    m!('a 'b' 'c ## \"x\" #\"y\" 'r#z / * //\n ok /// doc in macro\n d);\n"
        "    macro_rules! mm { ($x:expr) => { \"in macro\" ; '$' ; $x } }\n"
        "    println!(\"{}{}\", s, \"ünï\");\n"
        "    let Σσ = |a: &&str| -> bool { a.is_empty() || !a.is_empty() }; x\n"
        "}\n"
        "struct S<'a, T: 'a> { f: &'a T, g: Option<&'static str> }\n"
        "impl<T, 'a> S<'a, T> { fn h<'b, U, 'c>(&'b self) -> &'b T { if let 0..=9 | b'a'..=b'z' = 1 {} self.f } }\n";
    const rust::ParseResult parsed = rust::parse_file(source);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    const rust::File& file = *parsed.file();
    std::size_t nodes = 0;
    rust::walk(file.root(), [&](const rust::Node& node, const rust::Node*, rust::Role) {
        std::string blanked;
        rust::append_token_text(file, &node, blanked, rust::LiteralText::Blanked);
        EXPECT_EQ(blanked, rust_code_only(rust::token_text(file, &node))) << rust::token_text(file, &node);
        ++nodes;
        return rust::Visit::Enter;
    });
    EXPECT_GT(nodes, 200u);
}

// A parsed file's code-only text is read from its tokens, lexing only what lies between them: it must be the
// text's own, also where the parse does not start at the first byte or splits a token the raw lexer keeps whole.
std::string literal_table(int entries) {
    std::string text = "const T: [&str; " + std::to_string(entries) + "] = [";
    for (int i = 0; i < entries; ++i) text += "\"" + std::to_string(i) + "\", // n\n";
    return text + "];\n";
}

TEST(CodeOnly, RustFromTheParsedTokensIsTheRawReading) {
    const std::string texts[] = {
        "// c\nfn f() -> u8 { /* a /* b */ c */ 1 } // end",
        "//! inner\n/// outer \"q\"\n/** block */\r\nfn g(x: &'a str) { x; 'c'; b'd'; \"é\"; r#\"s\"#; 1u8; 2.5 }\n",
        "#![allow(x)]\nfn f() {}\n",
        "#!/usr/bin/env run \"quoted\n// c\nfn f() {}\n",
        "\xEF\xBB\xBF// bom\nfn f() { \"s\" }\n",
        "fn f() { m!(# \"a\" ##\"b\" #\"c\" x); }\n",
        "fn f() {\xC2\xA0/* after a no-break space */ a / b /= c; }\n",
        "fn f() {}\n/* last */",
        "",
        literal_table(300),  // more masked ranges than a parse keeps for later: read raw
    };
    for (const std::string& text : texts) {
        const rust::ParseResult parsed = rust::parse_file_in_place(text);
        ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error().message;
        EXPECT_EQ(rust_code_only(*parsed.file()), rust_code_only(text)) << text;
    }
}

TEST(CodeOnly, Failures) {
    struct Failure {
        const char* path;
        const char* text;
        const char* message;
    };
    const Failure failures[] = {
        {"pkg/bad.py", "def f(:\n", "collector parse error in pkg/bad.py"},
        {"bad.ts", "function broken( {\n", "collector parse error in bad.ts"},
        // The retry hides only the replaced type argument; other errors stay errors.
        {"mixed.ts", "f<typeof import('m')>()\nfunction broken( {\n", "collector parse error in mixed.ts"},
        {"notes.md", "x", "no collector grammar for notes.md"},
        {"x.PY", "x", "no collector grammar for x.PY"},
        {"Makefile", "x", "no collector grammar for Makefile"},
        {".py", "x", "no collector grammar for .py"},
    };
    for (const Failure& f : failures) {
        auto code = code_only(f.path, f.text);
        ASSERT_FALSE(code.ok()) << f.path;
        EXPECT_EQ(code.error(), f.message);
    }
    // Rust text never fails, however malformed.
    EXPECT_TRUE(code_only("a.rs", "fn ( { \" '").ok());
}

// Deep nesting is walked without recursion: template literals inside substitutions alternate between
// masking and restoring at every level.
TEST(CodeOnly, DeeplyNestedInputKeepsItsShape) {
    const int depth = 20000;
    std::string text = "x = ";
    std::string opening;
    std::string closing;
    for (int i = 0; i < depth; ++i) {
        opening += "`a${";
        closing += "}`";
    }
    text += opening + "b.c" + closing + ";\n";
    // Each literal's backtick and text masked, each substitution's brackets kept.
    std::string expected = "x = ";
    for (int i = 0; i < depth; ++i) expected += "  ${";
    expected += "b.c";
    for (int i = 0; i < depth; ++i) expected += "} ";
    EXPECT_EQ(code_of("deep.ts", text), expected + ";\n");

    std::string lists = "x = " + std::string(depth, '[') + "'s'" + std::string(depth, ']') + "\n";
    std::string masked = code_of("deep.py", lists);
    EXPECT_EQ(masked, "x = " + std::string(depth, '[') + "   " + std::string(depth, ']') + "\n");
}

}  // namespace
}  // namespace varkle::collectors::syntax
