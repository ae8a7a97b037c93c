/*
 * Parses Rust text with parse_file and checks the tree it builds. The tests cover accepted forms,
 * refused text with its line and column, depth limits, spans in characters and bytes, attribute
 * and string values, statements, operator precedence, contextual names, generic arguments, and the
 * order of each node's children. parse_ok and find are the shared helpers. The first parses and
 * records a failure without stopping the test, and the second returns a chosen node of a kind in
 * walk order. Most tests chain the two before inspecting roles, flags and token texts.
 */
#include "rust/parser.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rust/literal.hpp"
#include "rust/printer.hpp"
#include "rust/walk.hpp"

namespace varkle::rust {
namespace {

// EXPECT rather than ASSERT lets the test go on past a failure. So callers check the returned
// pointer before use, with ASSERT_NE or `if (!file) continue`.
FilePtr parse_ok(const std::string& text) {
    ParseResult result = parse_file(text);
    EXPECT_TRUE(result.ok()) << text << "\n-> " << (result.ok() ? "" : result.error().message) << " at "
                             << result.error().position.line << ":" << result.error().position.column;
    return result.file();
}

const Node* find(const File& file, Kind kind, int skip = 0) {
    const Node* found = nullptr;
    walk(file.root(), [&](const Node& n, const Node*, Role) {
        // Because of the &&, skip counts down only on nodes of the wanted kind: with skip 1 the
        // first match is passed over and the second is returned.
        if (n.kind == kind && skip-- == 0) {
            found = &n;
            // Stop ends the whole walk, so no later node is visited.
            return Visit::Stop;
        }
        return Visit::Enter;
    });
    return found;
}

// Each source must parse. Together they cover let chains, raw borrows, safe items in unsafe extern
// blocks, async closures, use-bound captures and anonymous trait parameters, plus a shebang, an
// inner attribute or a byte-order mark at the very start.
TEST(RustParser, AcceptsTheLanguage) {
    const std::vector<std::string> sources = {
        "",
        "extern \"C\" { type Opaque; fn f(x: *mut Opaque, ...); }",
        "unsafe extern \"C\" { safe fn f(); pub safe static X: u8; unsafe fn g(); pub unsafe static Y: u8; }",
        "fn f() { let p = &raw const x; let q = &raw mut y; let r = &&z; }",
        "macro_rules! m { ($x:expr) => { $x }; }\nm!(1);\nm! { 2 }\n",
        "fn f() { if let Some(x) = a && let Ok(y) = b && c { } else if d { } else { } }",
        "fn f() { let v = 'outer: { break 'outer 1; }; 'l: loop { continue 'l; } }",
        "fn f() { let x = async move { 1 }.await; let c = async || {}; }",
        "fn f() { let c = move |a: u8, (b, _): (u8, u8)| -> u8 { a }; let d = || 1; let e = |x| x + 1; }",
        "fn f() { match x { 0..=9 | 100.. => {}, ref mut y @ Some(_) if y.is_some() => (), "
        "S { a, b: 1, .. } => {} E::V(..) | [_, .., _] => {} -1 | 'a'..='z' => {} _ => {} } }",
        "fn f() { if x == S {} for i in 0..n {} while let Some(x) = it.next() {} match s { _ => {} } }",
        "fn f() { let a = x as u64 + 1 << 2 & y | z ^ w && p || q; let b = -x.y()? * !z; }",
        "impl<T: ?Sized + Send> Trait for Box<T> where T: Clone + 'static {}",
        "pub(crate) struct S<'a, T, const N: usize = 3>(pub(crate) &'a [T; N]) where T: 'a;",
        "pub(in crate::a) struct P { pub x: u8, y: Vec<Vec<u8>>, }",
        "union U { a: u8, b: f32 }",
        "type A<T> = impl Fn(T) -> T;",
        "trait T: Send + 'static { type X: Clone where Self: Sized; const C: u8; fn f(&self) -> Self::X; fn g() {} }",
        "auto trait A {} unsafe impl Send for X {} impl !Send for Y {} unsafe trait U {}",
        "const _: () = (); static mut X: [u8; 4] = [0; 4];",
        "fn f(x: impl for<'a> Fn(&'a u8) -> bool, y: &(dyn Fn() + Send), z: fn(u8) -> u8) {}",
        "extern crate alloc as a; extern crate self as me;",
        "use ::std::{self, collections::{HashMap as Map, *}, io::Write as _}; pub use a::b;",
        "fn f() { x.0.1; y.await?; z::<u8>(); <T as Tr>::f(); Vec::<u8>::new(); <[u8]>::len(s); }",
        "fn f() -> impl Iterator<Item = u8> + '_ { std::iter::empty() }",
        "fn f<T>() where for<'a> &'a T: IntoIterator<Item: Copy>, [T; 2]: Sized {}",
        "#![allow(x)]\n//! doc\n/// d\n#[derive(Debug)]\nfn f() { #![allow(y)] }",
        "fn f() { let Some(x) = y else { return; }; }",
        "fn f() { let _ = [1, 2, 3][..]; let r = ..; let s = ..=5; let t = a..; }",
        "fn f() { a = b; c += 1; d <<= 2; *e = -f; !g; h >>= 1; (i, j) = (j, i); [k, _] = l; }",
        "fn f() { const { 1 }; unsafe { }; let x = const { 5 }; let y = unsafe { 6 }; }",
        "impl X { pub const fn new() -> Self { Self { a: 0, ..Default::default() } } }",
        "fn f() -> ! { loop {} }",
        "fn f() { m!{ a b c } m![x]; m!(y); let v = vec![1, 2]; v }",
        "#!/usr/bin/env rust\nfn main() {}",
        "#![allow(x)]\nfn main() {}",
        "\xEF\xBB\xBF" "fn main() {}",
        "fn f(&self) {} fn g(&'a mut self, x: u8) {} fn h(mut self: Box<Self>) {} fn i(self) {}",
        "trait Old { fn f(u8, &'static str); }",
        "impl<'a> A<'a> for &'a B {} impl dyn Error + Send { }",
        "mod m; pub mod n { mod o {} } #[path = \"x.rs\"] mod p;",
        "enum E { A, B(u8, String), C { x: i32 } = 3, #[cfg(x)] D }",
        "fn f() { let x: Box<dyn Fn(u8) -> u8 + Send + 'static> = Box::new(|x| x); }",
        "fn f() { S::<T> { a: 1 }; if let S { a } = s {} let S(a, b) = t; }",
        "fn f() { x = if a { 1 } else { 2 }; let y = match z { _ => 1 } + 2; }",
        "fn f() { #[cfg(x)] let a = 1; #[cfg(y)] { } #[allow(z)] g(); }",
        "fn f() { let a = b'x'; let c = c\"cstr\"; let r = r#\"raw\"#; let n = 1_000u64; let m = 1e-3f64; }",
        "fn f() { for<'a> |x: &'a u8| *x; static || {}; }",
        "struct S where T: Copy { x: T }",
        "fn f() { a.b.c().d::<E>()[0].1 }",
        "fn f() -> Result<(), Box<dyn std::error::Error>> { Ok(()) }",
        "pub trait Tr<Rhs: ?Sized = Self> { fn f<const N: usize>() where [(); N]:; }",
        "type T = <Vec<u8> as IntoIterator>::Item; type U = fn(&mut u8, ...) -> u8;",
        "fn f() { ;; let x = 1;; }",
        "fn f() { if a {} - 1; }",
        "fn f() { match x { A => if y { 1 } else { 2 }, B => return, C => break 'l, } }",
        "impl<T> const Default for X<T> {} const fn g() {}",
        "fn f() { let _ = &mut *x; let _ = &x[1..]; let _ = x?.y?; let _ = -1i32.abs(); }",
        "fn f() { yield_now().await; let g = gen { }; }",
        "#[unsafe(no_mangle)] pub extern \"C\" fn exported() {}",
        "fn f<T: Trait<Assoc<'a> = u8>>() {} fn g(_: impl Into<u8> + use<'a, T>) {}",
    };
    // Each source goes through parse_ok, which records any failure with its message and position
    // and moves on.
    for (const std::string& source : sources) parse_ok(source);
}

struct Refusal {
    std::string source;
    std::uint32_t line;
    std::uint32_t column;
};

TEST(RustParser, RefusesWhatIsNotRustWithPositions) {
    const std::vector<Refusal> cases = {
        {"fn main()", 1, 0},                      // ends where a body was expected, outside any delimiter
        {"fn f() {}\n\nfn main()\n", 1, 0},
        {"\n\nlet x = 1;", 3, 0},                 // a `let` at module level
        {"fn f() {}\nx + 1;", 2, 0},              // an expression at module level
        {"fn f() { (] }", 1, 10},                 // mismatched delimiter
        {"fn f() {\n", 1, 7},                     // unclosed delimiter
        {"fn f() {}}", 1, 9},                     // unexpected closing delimiter
        {"fn f() { \"abc }", 1, 9},               // unterminated string
        {"/* open", 1, 0},                        // unterminated block comment
        {"fn f() { let x = ; }", 1, 17},
        {"fn f() {\n    1 2\n}", 2, 6},
        {"mod m { fn g() }", 1, 15},              // the problem is at the closing brace of the module
        {"struct S { a: u8", 1, 9},
        {"fn f() { x.; }", 1, 11},
        {"fn \xE2\x82\xAC() {}", 1, 3},           // a character that is no identifier
    };
    for (const Refusal& c : cases) {
        const ParseResult result = parse_file(c.source);
        ASSERT_FALSE(result.ok()) << c.source;
        EXPECT_FALSE(result.error().message.empty());
        EXPECT_EQ(result.error().position.line, c.line) << c.source << " -> " << result.error().message;
        EXPECT_EQ(result.error().position.column, c.column) << c.source << " -> " << result.error().message;
    }
}

// Prefix operators, references, parentheses, patterns and assignments nested past the bound must
// fail; 5000 parentheses already exceed it. The 40 nested `(1 + ` groups below must still parse.
TEST(RustParser, DeepNestingIsAnErrorNotACrash) {
    const std::vector<std::string> sources = {
        "fn f() { let x = " + std::string(100000, '!') + "a; }",
        "fn f() { let x = " + std::string(100000, '-') + "a; }",
        "type T = " + std::string(100000, '&') + "u8;",
        "fn f() { " + std::string(5000, '(') + std::string(5000, ')') + " }",
        "fn f() { let " + std::string(100000, '&') + "x = 1; }",
        "fn f() { x = y = " + [] {
            // Builds 50000 copies of `a = `. Assignment chains to the right, so each copy nests
            // one more level.
            std::string s;
            for (int i = 0; i < 50000; ++i) s += "a = ";
            return s;
        }() + "1; }",
    };
    for (const std::string& source : sources) {
        const ParseResult result = parse_file(source);
        // Only a refusal is required here; its message is not checked.
        EXPECT_FALSE(result.ok());
    }
    // Real nesting well inside the bound still parses.
    std::string nested = "fn f() { let x = ";
    for (int i = 0; i < 40; ++i) nested += "(1 + ";
    nested += "1" + std::string(40, ')') + "; }";
    parse_ok(nested);
}

// Spans carry both a character position and a byte offset. Each case gives where the function's
// name starts: after a byte-order mark the name is at column 4, one for the mark plus three for
// `fn `, but at byte 6.
TEST(RustParser, PositionsCountCharactersInTheCapturedText) {
    struct PositionCase {
        std::string source;
        std::uint32_t line;
        std::uint32_t column;
        std::uint32_t byte;
    };
    // Where the name of the first function starts.
    const std::vector<PositionCase> cases = {
        {"fn main() {}", 1, 3, 3},
        {"\xEF\xBB\xBF" "fn main() {}", 1, 4, 6},               // the mark is one character and three bytes
        {"/* \xC3\xA9\xE2\x82\xAC */ fn main() {}", 1, 12, 15}, // multi-byte characters count once
        {"\tfn main() {}", 1, 4, 4},                             // a tab is one character
        {"/*\r*/fn main() {}", 1, 8, 8},                         // a carriage return does not end a line
        {"fn a() {}\r\nfn main() {}", 2, 3, 14},
        {"#!/usr/bin/env run\nfn main() {}", 2, 3, 22},          // the skipped line still counts
    };
    for (const PositionCase& c : cases) {
        const FilePtr file = parse_ok(c.source);
        ASSERT_TRUE(file);
        const Node* fn = find(*file, Kind::ItemFn);
        ASSERT_NE(fn, nullptr);
        // Sources with a second function put `main` second, so the next ItemFn is taken.
        if (file->name_text(fn->name) != "main") fn = find(*file, Kind::ItemFn, 1);
        const Span name = file->token_span(fn->name);
        EXPECT_EQ(name.start.line, c.line) << c.source;
        EXPECT_EQ(name.start.column, c.column) << c.source;
        EXPECT_EQ(name.begin, c.byte) << c.source;
    }
    // The block of `fn f() {\n    x\n}\n` starts at its `{`, byte and column 7, and its `}` is
    // byte 15. The stop is 16 and the end column 1, so span ends are exclusive.
    const FilePtr file = parse_ok("fn f() {\n    x\n}\n");
    const Node* body = find(*file, Kind::Block);
    const Span span = file->span(*body);
    EXPECT_EQ(span.start.line, 1u);
    EXPECT_EQ(span.start.column, 7u);
    EXPECT_EQ(span.begin, 7u);
    EXPECT_EQ(span.end.line, 3u);
    EXPECT_EQ(span.end.column, 1u);
    EXPECT_EQ(span.stop, 16u);
}

// One module carries five outer attributes and one inner attribute, and a bodiless `mod n;`
// follows. The test reads each attribute's form, path and value.
TEST(RustParser, ModulesAttributesAndStringValues) {
    const FilePtr file = parse_ok(
        "#[path = \"a\\\\b.rs\"] #[cfg_attr(unix, path = \"x\")] #[path] #[path(x)] #[doc = r\"raw\"]\n"
        "pub mod m { #![allow(dead_code)] mod inner; fn f() {} }\nmod n;\n");
    const Node& root = file->root();
    // Only m and n are root items; the attributes belong to m.
    ASSERT_EQ(root.children.size(), 2u);
    const Node& m = *root.children[0].node;
    EXPECT_EQ(m.kind, Kind::ItemMod);
    EXPECT_EQ(file->name_text(m.name), "m");
    // Content marks a module with an inline body, unlike `mod inner;` and `mod n;` below.
    EXPECT_TRUE(m.has(flag::Content));
    ASSERT_NE(m.child(Role::Vis), nullptr);
    const auto attrs = m.all(Role::Attr);
    ASSERT_EQ(attrs.size(), 6u);
    // #[path = "a\\b.rs"]: name-value with a string whose escapes resolve to one backslash.
    EXPECT_TRUE(attrs[0]->has(flag::MetaNameValue));
    const Node* path = attrs[0]->child(Role::Path);
    // The attribute's path is the single segment `path`.
    ASSERT_EQ(path->children.size(), 1u);
    EXPECT_EQ(file->name_text(path->children[0].node->name), "path");
    const Node* value = attrs[0]->child(Role::Value);
    ASSERT_EQ(value->kind, Kind::ExprLit);
    auto resolved = string_value(file->token_text(value->token));
    ASSERT_TRUE(resolved.ok());
    EXPECT_EQ(*resolved, "a\\b.rs");
    // #[cfg_attr(unix, path = "x")]: a list whose raw token trees hold the identifier `path`.
    EXPECT_TRUE(attrs[1]->has(flag::MetaList));
    // The attribute's token is the `(` of its list. So the range from the token after it to its
    // partner holds `unix , path = "x"`, five trees.
    const auto trees = raw_token_trees(*file, attrs[1]->token + 1, file->tokens().partner(attrs[1]->token));
    ASSERT_EQ(trees.size(), 5u);
    EXPECT_EQ(trees[0].type, TokenTree::Type::Ident);
    EXPECT_EQ(trees[2].text, "path");
    EXPECT_EQ(trees[4].type, TokenTree::Type::Literal);
    // #[path]: a plain path; #[path(x)]: a list.
    EXPECT_FALSE(attrs[2]->has(flag::MetaList) || attrs[2]->has(flag::MetaNameValue));
    EXPECT_TRUE(attrs[3]->has(flag::MetaList));
    auto raw = string_value(file->token_text(attrs[4]->child(Role::Value)->token));
    ASSERT_TRUE(raw.ok());
    // A raw string's value is its contents as written.
    EXPECT_EQ(*raw, "raw");
    // The inner attribute belongs to the module.
    EXPECT_TRUE(attrs[5]->has(flag::Inner));
    const auto items = m.all(Role::Item);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->kind, Kind::ItemMod);
    EXPECT_FALSE(items[0]->has(flag::Content));
    EXPECT_EQ(items[1]->kind, Kind::ItemFn);
    const Node& n = *root.children[1].node;
    EXPECT_EQ(n.kind, Kind::ItemMod);
    EXPECT_FALSE(n.has(flag::Content));
}

// The body has five statements: the `let`, an empty `;`, `if x {};`, the `let` with its doc
// comment, and the trailing match.
TEST(RustParser, StatementsAndExpressions) {
    const FilePtr file = parse_ok(
        "fn f(&self, a: bool, (b, c): (bool, bool), _: char) -> u8 {\n"
        "    let x = 1;;\n"
        "    if x {};\n"
        "    /// note\n"
        "    let y = self.a.b;\n"
        "    match y { E::A => 1, _ => 2 }\n"
        "}\n");
    const Node* fn = find(*file, Kind::ItemFn);
    const Node* sig = fn->child(Role::Sig);
    const auto params = sig->all(Role::Param);
    ASSERT_EQ(params.size(), 4u);
    // `&self` becomes a Receiver with the Ref flag. The other three parameters each hold a
    // pattern: an identifier, a tuple and a wildcard.
    EXPECT_EQ(params[0]->kind, Kind::Receiver);
    EXPECT_TRUE(params[0]->has(flag::Ref));
    EXPECT_EQ(params[1]->child(Role::Pat)->kind, Kind::PatIdent);
    EXPECT_EQ(params[2]->child(Role::Pat)->kind, Kind::PatTuple);
    EXPECT_EQ(params[3]->child(Role::Pat)->kind, Kind::PatWild);
    const auto stmts = fn->child(Role::Body)->all(Role::Stmt);
    ASSERT_EQ(stmts.size(), 5u);
    EXPECT_EQ(stmts[0]->kind, Kind::Local);
    // The second `;` is an empty statement holding an empty verbatim expression.
    EXPECT_EQ(stmts[1]->kind, Kind::StmtExpr);
    EXPECT_EQ(stmts[1]->child(Role::Expr)->kind, Kind::ExprVerbatim);
    EXPECT_TRUE(stmts[1]->has(flag::Semi));
    // `if x {};` is one statement with its semicolon.
    EXPECT_EQ(stmts[2]->child(Role::Expr)->kind, Kind::ExprIf);
    EXPECT_TRUE(stmts[2]->has(flag::Semi));
    // The doc comment is an attribute of the `let`.
    const auto doc = stmts[3]->all(Role::Attr);
    ASSERT_EQ(doc.size(), 1u);
    EXPECT_TRUE(doc[0]->has(flag::Doc));
    // doc_text drops the `///` but keeps the space after it.
    EXPECT_EQ(file->doc_text(*doc[0]), " note");
    const Node* field = stmts[3]->child(Role::Init);
    ASSERT_EQ(field->kind, Kind::ExprField);
    // `self.a.b` nests: the outer field is `b`, and its operand is the field access `self.a`.
    EXPECT_EQ(file->member(*field), "b");
    EXPECT_EQ(field->child(Role::Operand)->kind, Kind::ExprField);
    // A trailing match without a semicolon.
    EXPECT_EQ(stmts[4]->child(Role::Expr)->kind, Kind::ExprMatch);
    // Without a semicolon, the match is the block's tail expression.
    EXPECT_FALSE(stmts[4]->has(flag::Semi));
    EXPECT_EQ(stmts[4]->child(Role::Expr)->all(Role::Arm).size(), 2u);
}

// `..` binds looser than `||` and `+`, `*` tighter than `+`, and `as` tighter than `*`. So the
// assignment's right side is a range from `b + (c * (d as u8))` to `e || g`.
TEST(RustParser, PrecedenceAndStructLiteralRestriction) {
    const FilePtr file = parse_ok("fn f() { a = b + c * d as u8 .. e || g; if s == S { t } }");
    const Node* assign = find(*file, Kind::ExprAssign);
    ASSERT_NE(assign, nullptr);
    const Node* range = assign->child(Role::Rhs);
    ASSERT_EQ(range->kind, Kind::ExprRange);
    const Node* sum = range->child(Role::Start);
    ASSERT_EQ(sum->kind, Kind::ExprBinary);
    EXPECT_EQ(file->operator_text(*sum), "+");
    const Node* product = sum->child(Role::Rhs);
    EXPECT_EQ(file->operator_text(*product), "*");
    EXPECT_EQ(product->child(Role::Rhs)->kind, Kind::ExprCast);
    EXPECT_EQ(file->operator_text(*range->child(Role::End)), "||");
    // In a condition `S { t }` is a path followed by the block.
    const Node* cond = find(*file, Kind::ExprIf)->child(Role::Cond);
    // The condition is the comparison `s == S`, whose right side stays a path, and no struct
    // literal appears anywhere in the file.
    EXPECT_EQ(cond->child(Role::Rhs)->kind, Kind::ExprPath);
    EXPECT_EQ(find(*file, Kind::ExprStruct), nullptr);
}

// Up to the 2021 edition `gen` is an ordinary name; only `gen {` outside a condition, `gen move {` and `gen fn`
// are generator forms.
TEST(RustParser, GenIsANameWhereANameFits) {
    // Here `gen` serves as a parameter, a condition, a scrutinee and a macro name, and none of
    // these uses becomes an ExprAsync.
    const FilePtr file = parse_ok(
        "fn f(gen: bool) { if gen { } }\n"
        "fn g(gen: bool) { while gen { } }\n"
        "fn h(gen: u8) -> u8 { match gen { 0 => 1, _ => 2 } }\n"
        "macro_rules! gen { (impl) => {}; }\n"
        "gen!(impl);\n");
    ASSERT_NE(file, nullptr);
    // In `if gen {}` and `while gen {}`, the name before the block is the whole condition, not a
    // generator block.
    for (Kind kind : {Kind::ExprIf, Kind::ExprWhile})
        EXPECT_EQ(find(*file, kind)->child(Role::Cond)->kind, Kind::ExprPath);
    EXPECT_EQ(find(*file, Kind::ExprMatch)->child(Role::Scrutinee)->kind, Kind::ExprPath);
    EXPECT_EQ(find(*file, Kind::ExprMatch)->all(Role::Arm).size(), 2u);
    // skip 1 passes over macro_rules and takes the `gen!(impl);` invocation, whose `;` is
    // recorded.
    EXPECT_TRUE(find(*file, Kind::ItemMacro, 1)->has(flag::Semi));
    EXPECT_EQ(find(*file, Kind::ExprAsync), nullptr);

    const FilePtr generators =
        parse_ok("gen fn a() {} fn b() { let x = gen { }; let y = gen move { }; if gen move { } {} }");
    ASSERT_NE(generators, nullptr);
    EXPECT_NE(find(*generators, Kind::ItemFn), nullptr);
    // skip 2 needs at least three ExprAsync nodes: `gen { }`, `gen move { }`, and the `gen move {
    // }` inside the if condition.
    EXPECT_NE(find(*generators, Kind::ExprAsync, 2), nullptr);
}

// Const generic arguments: a literal (negated or not), a block or a path, wherever generic arguments stand.
TEST(RustParser, ConstGenericArguments) {
    // token_text prints tokens separated by single spaces, so `-1` comes back as `- 1` and
    // `crate::N` as `crate :: N`.
    struct Case {
        std::string argument;
        Kind kind;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"-1", Kind::ExprUnary, "- 1"},
        {"- 1", Kind::ExprUnary, "- 1"},
        {"-1.5", Kind::ExprUnary, "- 1.5"},
        {"{ N + 1 }", Kind::ExprBlock, "{ N + 1 }"},
        {"{ -1 }", Kind::ExprBlock, "{ - 1 }"},
        {"'c'", Kind::ExprLit, "'c'"},
        {"true", Kind::ExprLit, "true"},
        {"false", Kind::ExprLit, "false"},
        {"\"s\"", Kind::ExprLit, "\"s\""},
        {"b\"s\"", Kind::ExprLit, "b\"s\""},
        {"1.5", Kind::ExprLit, "1.5"},
        {"7usize", Kind::ExprLit, "7usize"},
        {"N", Kind::TypePath, "N"},
        {"crate::N", Kind::TypePath, "crate :: N"},
    };
    // The argument first, then after a type argument; `@` marks where it stands.
    const std::vector<std::string> places = {
        "pub type F = Foo<@>;",
        "pub type F = Foo<u8, @>;",
        "pub type F = Foo::<@>;",
        "fn f() { let x: Foo<@> = y; g::<@>(); }",
        "impl X for Foo<@> {}",
        "fn f(x: Foo<@>) -> Bar<@> where T: Tr<@> { x }",
        "struct S { x: Foo<@> }",
    };
    for (const Case& c : cases) {
        for (const std::string& place : places) {
            std::string source = place;
            // Some places hold the marker two or three times, so each `@` is replaced until none
            // is left.
            for (auto at = source.find('@'); at != std::string::npos; at = source.find('@'))
                source.replace(at, 1, c.argument);
            const FilePtr file = parse_ok(source);
            if (!file) continue;
            // find returns the first list in walk order, which is Foo's. In `Foo<u8, @>` the
            // argument under test is the last one.
            const Node* args = find(*file, Kind::AngleArgs);
            ASSERT_NE(args, nullptr) << source;
            const Node* argument = args->all(Role::Arg).back();
            EXPECT_EQ(argument->kind, c.kind) << source;
            EXPECT_EQ(token_text(*file, argument), c.text) << source;
        }
    }
    // Beyond those forms a const expression needs braces; `x<-1` in an expression stays a comparison.
    for (const std::string source : {"pub type F = Foo<-N>;", "pub type F = Foo<1 + 1>;"})
        EXPECT_FALSE(parse_file(source).ok()) << source;
    // In expression position `x<-1` is `x < -1`, with no argument list at all.
    const FilePtr comparison = parse_ok("fn f() -> bool { x<-1 }");
    ASSERT_NE(comparison, nullptr);
    EXPECT_EQ(find(*comparison, Kind::AngleArgs), nullptr);
    const Node* binary = find(*comparison, Kind::ExprBinary);
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(comparison->operator_text(*binary), "<");
}

// Whether an identifier followed by `<` names an associated item (`Name<..> = T`, `Name<..>: Bound`) depends on
// what follows its matching `>`, found by a look-ahead that nested arguments share.
TEST(RustParser, GenericAssociatedItemsBehindNestedArguments) {
    struct Case {
        std::string source;
        std::vector<std::string> args;  // per angle-argument list in walk order, its arguments' kinds
    };
    // Lists come in walk order. For `Foo<X<Y<Z> = u8> = u16>` the outer list holds the associated
    // type `X<..> = u16`, X's list holds `Y<Z> = u8`, and Y's list holds the path Z.
    const std::vector<Case> cases = {
        {"type F = Foo<A<B<u8>>, Item = Vec<Vec<u8>>>;",
         {"TypePath AssocType", "TypePath", "TypePath", "TypePath", "TypePath"}},
        {"type F = Foo<X<Y<Z> = u8> = u16>;", {"AssocType", "AssocType", "TypePath"}},
        {"type F = Foo<G<u8>: Copy, H<'a>: Sized + 'a>;", {"Constraint Constraint", "TypePath", "Lifetime"}},
        {"type F = Foo<A<fn() -> u8> = u8>;", {"AssocType", "TypeBareFn"}},
        {"type F = Foo<A<(B<C<u8>>, D<E> )> = u8>;", {"AssocType", "TypeTuple", "TypePath", "TypePath", "TypePath"}},
        {"type F = Foo<A<B<C>, D<E>>, D<E>>;",
         {"TypePath TypePath", "TypePath TypePath", "TypePath", "TypePath", "TypePath"}},
    };
    for (const Case& c : cases) {
        const FilePtr file = parse_ok(c.source);
        if (!file) continue;
        std::vector<std::string> lists;
        walk(file->root(), [&](const Node& n, const Node*, Role) {
            if (n.kind == Kind::AngleArgs) {
                std::string kinds;
                for (const Node* arg : n.all(Role::Arg))
                    kinds += (kinds.empty() ? "" : " ") + std::string(kind_name(arg->kind));
                lists.push_back(kinds);
            }
            return Visit::Enter;
        });
        EXPECT_EQ(lists, c.args) << c.source;
    }
}

// Children that the parser links in another order than the source's (attributes and labels read before the node
// they belong to, a type path that turns out to be the trait of an impl, a pattern's only child that becomes the
// inside of parentheses, a parameter reread after a failed pattern) still come out in source order, each once.
TEST(RustParser, ChildrenLinkedOutOfOrderComeOutInSourceOrder) {
    using Children = std::vector<std::pair<Kind, Role>>;
    // skip picks which node of the parent kind to check, such as 1 for the second FnParam.
    struct Case {
        std::string source;
        Kind parent;
        int skip;
        Children children;
    };
    // In `fn f(#[a] u8, x: u8)` the first parameter is a bare type whose attribute comes first.
    // The second reads as a pattern, then a type.
    const std::vector<Case> cases = {
        {"fn f() { #[a] #[b] 'l: loop {} }", Kind::ExprLoop, 0,
         {{Kind::Attribute, Role::Attr}, {Kind::Attribute, Role::Attr}, {Kind::Lifetime, Role::Label},
          {Kind::Block, Role::Body}}},
        {"fn f() { #[a] #[b] x; }", Kind::ExprPath, 0,
         {{Kind::Attribute, Role::Attr}, {Kind::Attribute, Role::Attr}, {Kind::Path, Role::Path}}},
        {"impl<T> Tr<T> for S<T> where T: X {}", Kind::ItemImpl, 0,
         {{Kind::Generics, Role::Generics}, {Kind::Path, Role::Trait}, {Kind::TypePath, Role::SelfType},
          {Kind::WhereClause, Role::Where}}},
        {"fn f() { let (x) = 1; }", Kind::PatParen, 0, {{Kind::PatIdent, Role::Pat}}},
        {"trait T { fn f(#[a] u8, x: u8); }", Kind::FnParam, 0,
         {{Kind::Attribute, Role::Attr}, {Kind::TypePath, Role::Type}}},
        {"trait T { fn f(#[a] u8, x: u8); }", Kind::FnParam, 1, {{Kind::PatIdent, Role::Pat}, {Kind::TypePath, Role::Type}}},
    };
    for (const Case& c : cases) {
        const FilePtr file = parse_ok(c.source);
        if (!file) continue;
        std::set<const Node*> seen;
        walk(file->root(), [&](const Node& n, const Node*, Role) {
            // A node linked twice would show up here as a second insertion of the same address.
            EXPECT_TRUE(seen.insert(&n).second) << c.source << ": a node reached twice";
            return Visit::Enter;
        });
        const Node* parent = find(*file, c.parent, c.skip);
        ASSERT_NE(parent, nullptr) << c.source;
        Children children;
        // Each child's kind and role are read from the node itself, in the order the parent stores
        // them.
        for (const Child& child : parent->children) children.emplace_back(child.node->kind, child.node->role);
        EXPECT_EQ(children, c.children) << c.source;
    }
}

}  // namespace
}  // namespace varkle::rust
