#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "collectors/model/rust_model.hpp"
#include "collectors/model/source_model.hpp"
#include "parallel/ordered_map.hpp"
#include "report/report.hpp"
#include "rust/parser.hpp"
#include "rust/walk.hpp"
#include "scan/parse.hpp"

namespace varkle::collectors::model {
namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ",") + name;
    return out;
}

std::string at(const report::Location& location) {
    return location.path + ":" + std::to_string(location.line) + ":" + std::to_string(location.column);
}

// One line per function, then one per class with its fields and method symbols. Texts are left out; the
// tests that need them read them directly.
std::string dump(const SourceModel& model) {
    std::string out;
    for (const FunctionFact& f : model.functions) {
        out += "fn " + f.symbol + " " + at(f.location);
        if (!f.type_parameters.empty()) out += " <" + joined(f.type_parameters) + ">";
        if (f.is_private) out += " private";
        if (f.entry_point) out += " entry";
        if (!f.body()) out += " no-body";
        out += "\n";
    }
    for (const ClassFact& c : model.classes) {
        out += "class " + c.symbol + " " + at(c.location);
        if (!c.type_parameters.empty()) out += " <" + joined(c.type_parameters) + ">";
        if (c.interface) out += " interface";
        if (c.is_private) out += " private";
        if (c.source().empty()) out += " no-source";
        if (!c.bases.empty()) out += " bases=" + joined(c.bases);
        out += "\n";
        for (const FieldFact& field : c.fields)
            out += "  field " + field.name + ": " + field.authored_type + (field.temporary ? " temporary" : "") +
                   (field.is_private ? " private" : "") + "\n";
        for (const FunctionFact& m : model.methods(c)) out += "  method " + m.symbol + "\n";
    }
    return out;
}

Result<SourceModel> build(const input::FileMap& files) {
    input::Input input;
    input.files = files;
    return rust_source_model(input);
}

std::string outcome(const input::FileMap& files) {
    auto built = build(files);
    return built.ok() ? dump(*built) : built.error();
}

struct Case {
    const char* source;
    const char* expected;
};

TEST(RustSourceModel, FunctionsClassesAndFieldsOfOneFile) {
    const Case cases[] = {
        // Free functions: privacy by any `pub` form, inline modules in the symbol; lifetimes and const
        // parameters are no type parameters.
        {"fn a<'x, T, const N: usize>() {}\nmod m { pub(crate) fn b() {} mod n { pub fn c(); } }\n",
         "fn a.rs::a a.rs:1:4 <T> private\n"
         "fn a.rs::m::b a.rs:2:23\n"
         "fn a.rs::m::n::c a.rs:2:45 no-body\n"},
        // Methods: trait impl methods are never private, inherent ones without `pub` are; the class is placed
        // at the first impl's self type, and takes source, parameters, privacy and fields from the struct.
        {"impl<T> S<T> { fn p(&self) {} pub fn q() {} }\nimpl fmt::Display for S { fn fmt() {} }\n"
         "pub struct S<T>(u8, pub Option<Vec<T>>);\n",
         "fn a.rs::S.p a.rs:1:19 private\n"
         "fn a.rs::S.q a.rs:1:38\n"
         "fn a.rs::S.fmt a.rs:2:30\n"
         "class a.rs::S a.rs:1:9 <T> bases=fmt::Display\n"
         "  field 0: u8 private\n"
         "  field 1: Option<Vec<T>> temporary\n"
         "  method a.rs::S.p\n"
         "  method a.rs::S.q\n"
         "  method a.rs::S.fmt\n"},
        // Traits: methods with and without default bodies, never private; the trait itself stays public.
        {"trait T { const C: u8; fn d(&self); fn e(&self) { fn inner() {} } }\n",
         "fn a.rs::T.d a.rs:1:27 no-body\n"
         "fn a.rs::T.e a.rs:1:40\n"
         "fn a.rs::T.e::inner@1:53 a.rs:1:54 private\n"
         "class a.rs::T a.rs:1:7 interface\n"
         "  method a.rs::T.d\n"
         "  method a.rs::T.e\n"},
        // Nested functions: through closures, two levels deep, siblings after the children; not inside an impl,
        // a constant or a static of the body, and nothing of a const or static item.
        {"fn f() {\n let c = || { fn g() { fn h() {} } };\n impl X { fn no() {} }\n const K: () = { fn no() {} };\n"
         " fn i() {}\n}\nconst A: u8 = { fn no() {} 1 };\nstatic B: u8 = { fn no() {} 1 };\n",
         "fn a.rs::f a.rs:1:4 private\n"
         "fn a.rs::f::g@2:17 a.rs:2:18 private\n"
         "fn a.rs::f::g@2:17::h@2:26 a.rs:2:27 private\n"
         "fn a.rs::f::i@5:4 a.rs:5:5 private\n"},
        // Impl blocks on types that are not paths record nothing, nested functions included.
        {"impl<'a> Tr for &'a S { fn a() { fn n() {} } }\nimpl Tr for (A, B) { fn b() {} }\nimpl Tr for [u8] {}\n"
         "impl dyn Tr { fn c() {} }\nimpl Tr for [u8; 2] {}\n",
         ""},
        // Bases: both written forms of one trait, generic arguments and a leading "::" dropped, de-duplicated
        // and sorted; an enum has no fields; a later declaration under another cfg wins.
        {"enum E { A(u8), B { x: u8 } }\nimpl ::std::convert::From<u8> for E {}\nimpl From<u16> for E {}\n"
         "impl From<u32> for E {}\n#[cfg(a)] struct D { a: u8 }\n#[cfg(b)] pub struct D<T> { pub b: "
         "std::option::Option<T> }\n",
         "class a.rs::D a.rs:5:18 <T>\n"
         "  field b: std::option::Option<T>\n"
         "class a.rs::E a.rs:1:6 private bases=From,std::convert::From\n"},
        // A unit struct; an impl without a declaration leaves the source empty; modules qualify classes.
        {"struct U;\nmod m { impl super::U { pub(super) fn f() {} } impl U {} }\n",
         "fn a.rs::m::U.f a.rs:2:39\n"
         "class a.rs::U a.rs:1:8 private\n"
         "class a.rs::m::U a.rs:2:14 no-source\n"
         "  method a.rs::m::U.f\n"},
        // Items inside another item's expressions are visited in place; raw identifiers keep "r#".
        {"type A = [u8; { fn r#in() {} 1 }];\nextern \"C\" { fn ext(); }\n", "fn a.rs::r#in a.rs:1:20 private\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome({{"a.rs", c.source}}), c.expected) << c.source;
}

TEST(RustSourceModel, OneClassPerFileAndFilesInPathOrder) {
    EXPECT_EQ(outcome({{"src/b.rs", "impl S { fn m(&self) {} }\n"}, {"src/a.rs", "pub struct S { x: u8 }\n"}}),
              "fn src/b.rs::S.m src/b.rs:1:13 private\n"
              "class src/a.rs::S src/a.rs:1:12\n"
              "  field x: u8 private\n"
              "class src/b.rs::S src/b.rs:1:6 no-source\n"
              "  method src/b.rs::S.m\n");
}

TEST(RustSourceModel, ParseErrorEndsTheBuild) {
    EXPECT_EQ(outcome({{"a.rs", "fn ok() {}\n"}, {"b.rs", "fn (\n"}, {"c.rs", "fn also(\n"}})
                  .rfind("collector parse error in b.rs: ", 0),
              0u);
}

std::string outcome_with_threads(std::size_t threads, const input::FileMap& files) {
    parallel::set_thread_limit(threads);
    std::string out = outcome(files);
    parallel::set_thread_limit(0);
    return out;
}

// Files are modelled on every core: the model and the first failure by path are those of one thread.
TEST(RustSourceModel, SameModelWithOneAndEightThreads) {
    input::FileMap files;
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        files["m" + n + ".rs"] = "struct S" + n + ";\nimpl T for S" + n + " { fn f() { fn g() {} } }\n";
    }
    const std::string one = outcome_with_threads(1, files);
    EXPECT_EQ(one.substr(0, one.find("fn m1.rs")),
              "fn m0.rs::S0.f m0.rs:2:20\nfn m0.rs::S0.f::g@2:28 m0.rs:2:29 private\n");
    EXPECT_EQ(outcome_with_threads(8, files), one);

    files["m33.rs"] = "fn (\n";
    files["m7.rs"] = "fn also(\n";
    for (std::size_t threads : {1u, 8u})
        EXPECT_EQ(outcome_with_threads(threads, files).rfind("collector parse error in m33.rs: ", 0), 0u);
}

// A path holding "::" can name the same class as another file's module; that file's impl then adds to it.
// The dump with every text the model holds.
std::string dump_with_texts(const SourceModel& model) {
    std::string out = dump(model);
    for (const FunctionFact& f : model.functions)
        out += f.symbol + " = " + std::string(f.source()) + (f.body() ? " | " + std::string(*f.body()) : "") + "\n";
    for (const ClassFact& c : model.classes) out += c.symbol + " = " + c.code + "\n";
    for (const auto& [path, code] : model.code_by_path) out += path + " = " + *code.text() + "\n";
    return out;
}

std::string texts_or_error(const Result<SourceModel>& built) {
    return built.ok() ? dump_with_texts(*built) : built.error();
}

// The model as the check makes it, from the scan's parses.
Result<SourceModel> from_the_scans_parses(const input::Input& input) {
    RustFileModels shares(input);
    report::Report report;
    scan::TreeHook hook;
    hook.part = [&](std::size_t index, const rust::File& part) { shares.add_part(index, part); };
    hook.end = [&](std::size_t index, const std::optional<rust::ParseError>& error) { shares.end(index, error); };
    (void)scan::parse_sources(input, report, hook);
    EXPECT_TRUE(shares.complete());
    return shares.merge();
}

// The model made from the scan's parses, as the check makes it, is the model built on its own: where the scan
// stops early too, and where the model falls back to file by file.
TEST(RustSourceModel, FromTheScansParsesAsBuiltAlone) {
    struct Case {
        input::FileMap files;
        bool builds;
    };
    const Case cases[] = {
        {{{"src/b.rs", "impl S { fn m(&self) -> u8 { fn n() {} /* c */ 1 } }\n"},
          {"src/a.rs", "#!/x\n/// d\npub struct S<T> { x: Option<T> }\ntrait T { fn d(&self); fn e() { r#\"q\"#; } }\n"
                       "mod m { fn f() {} }\n"}},
         true},
        {{{"a.rs", "mod b { struct C; }\n"}, {"a.rs::b", "impl C { fn f() {} }\n"}}, true},
        {{{"lib.rs", "mod missing;\nfn ok() {}\n"}}, true},
        {{{"a.rs", "fn ok() {}\n"}, {"b.rs", "fn (\n"}, {"c.rs", "fn also(\n"}}, false},
    };
    for (const Case& c : cases) {
        input::Input input;
        input.files = c.files;
        const Result<SourceModel> alone = rust_source_model(input);
        EXPECT_EQ(alone.ok(), c.builds) << (alone.ok() ? "" : alone.error());
        EXPECT_EQ(texts_or_error(from_the_scans_parses(input)), texts_or_error(alone)) << c.files.begin()->second;
    }
}

TEST(RustSourceModel, ClassSharedAcrossFilesThroughAPath) {
    const input::FileMap files = {{"a.rs", "mod b { struct C; }\n"}, {"a.rs::b", "impl C { fn f() {} }\n"}};
    const std::string expected =
        "fn a.rs::b::C.f a.rs::b:1:13 private\nclass a.rs::b::C a.rs:1:16 private\n"
        "  method a.rs::b::C.f\n";
    for (std::size_t threads : {1u, 8u}) EXPECT_EQ(outcome_with_threads(threads, files), expected);
    // Built file by file, each file read a top-level item at a time.
    rust::set_part_tokens(1);
    EXPECT_EQ(outcome_with_threads(1, files), expected);
    rust::set_part_tokens(rust::kPartTokens);
}

// A root file's top-level `fn main` (no `mod` names the file) and the test harness's functions are entry points,
// whether the model is built from each file whole, a top-level item at a time, from the scan's parses, or file by
// file (a path holding "::").
TEST(RustSourceModel, EntryPoints) {
    input::FileMap files = {
        {"src/main.rs",
         "mod cli;\nmod inner { fn main() {} }\nfn main() {}\n"
         "#[test] fn t() {}\n#[tokio::test] async fn a() {}\n#[bench] fn b() {}\n#[test_case::test] fn c() {}\n"
         "#[cfg(test)] fn d() {}\n#[criterion::bench] fn e() {}\n/// test\n#[inline] fn f() {}\n"
         "type A = [u8; { fn main() {} 3 }];\n"},
        {"src/cli.rs", "fn main() {}\n"},
        {"src/bin/tool.rs", "fn main() { #[test] fn nested() {} }\n"},
    };
    const std::string expected =
        "fn src/bin/tool.rs::main src/bin/tool.rs:1:4 private entry\n"
        "fn src/bin/tool.rs::main::nested@1:23 src/bin/tool.rs:1:24 private entry\n"
        "fn src/cli.rs::main src/cli.rs:1:4 private\n"
        "fn src/main.rs::inner::main src/main.rs:2:16 private\n"
        "fn src/main.rs::main src/main.rs:3:4 private entry\n"
        "fn src/main.rs::t src/main.rs:4:12 private entry\n"
        "fn src/main.rs::a src/main.rs:5:25 private entry\n"
        "fn src/main.rs::b src/main.rs:6:13 private entry\n"
        "fn src/main.rs::c src/main.rs:7:23 private entry\n"
        "fn src/main.rs::d src/main.rs:8:17 private\n"
        "fn src/main.rs::e src/main.rs:9:24 private\n"
        "fn src/main.rs::f src/main.rs:11:14 private\n"
        "fn src/main.rs::main src/main.rs:12:20 private\n";
    EXPECT_EQ(outcome(files), expected);
    rust::set_part_tokens(1);
    EXPECT_EQ(outcome(files), expected);
    rust::set_part_tokens(rust::kPartTokens);

    input::Input input;
    input.files = files;
    const Result<SourceModel> merged = from_the_scans_parses(input);
    EXPECT_EQ(merged.ok() ? dump(*merged) : merged.error(), expected);

    files["src/main.rs::S"] = "struct S;\n";
    files["src/main.rs"] += "mod S { impl S { fn g() {} } }\n";
    const std::string by_file = outcome(files);
    EXPECT_NE(by_file.find("fn src/main.rs::main src/main.rs:3:4 private entry\n"), std::string::npos) << by_file;
    EXPECT_NE(by_file.find("fn src/bin/tool.rs::main src/bin/tool.rs:1:4 private entry\n"), std::string::npos);
    EXPECT_NE(by_file.find("fn src/cli.rs::main src/cli.rs:1:4 private\n"), std::string::npos);
}

TEST(RustSourceModel, TextsAreCodeOnlyTokenText) {
    auto built =
        build({{"a.rs",
                "/// Doc \"q\"\npub struct S {\n    a: u8, // c\n}\n"
                "trait T { fn d(&self) -> &&str; }\n"
                "fn f<T>(a: bool, b: bool) -> bool {\n    let c = || a && b || \"x.y\".is_empty();\n    let r = "
                "&&a;\n    c()\n}\n"
                "fn g(a: bool) -> bool { match a { true => a && \"||\".is_empty(), _ => false } }\n"}});
    ASSERT_TRUE(built.ok()) << built.error();
    // The doc comment is one string literal, masked whole; `&&` and `||` are glued, a closure's bars are not.
    EXPECT_EQ(built->classes[0].source(), "# [doc =             ] pub struct S { a : u8 , }");
    const FunctionFact& declaration = built->functions[0];
    EXPECT_EQ(declaration.source(), "");
    EXPECT_FALSE(declaration.body());
    const FunctionFact& f = built->functions[1];
    EXPECT_EQ(*f.body(), "{ let c = | | a && b ||       . is_empty () ; let r = & & a ; c () }");
    EXPECT_EQ(f.source(), "fn f < T > (a : bool , b : bool) -> bool " + std::string(*f.body()));
    EXPECT_EQ(f.complexity, 3u);
    // Without type parameters only the body's complexity is kept, read from the same code-only text: the "||"
    // of the string is no decision, the two arms and the "&&" are.
    const FunctionFact& g = built->functions[2];
    EXPECT_EQ(g.source(), "");
    EXPECT_EQ(g.body(), "");
    EXPECT_EQ(g.complexity, 4u);
    EXPECT_EQ(built->code_by_path.at("a.rs").text()->substr(0, 44), "           \npub struct S {\n    a: u8,     \n}");
}

// A function inside 32 others is none of its own, as in the scan: its text is its enclosing function's.
TEST(RustSourceModel, DeepNestingIsWalkedWithoutRecursion) {
    const std::size_t depth = 200;  // below the parser's delimiter bound
    const std::size_t functions = rust::kMaxFunctionNesting;
    std::string source;
    for (std::size_t i = 0; i < depth; ++i) source += "fn f<T>() {";
    source += std::string(depth, '}') + "\n";
    std::string modules;
    for (std::size_t i = 0; i < depth; ++i) modules += "mod m {";
    modules += "fn g() {}" + std::string(depth, '}') + "\n";
    auto built = build({{"a.rs", source}, {"b.rs", modules}});
    ASSERT_TRUE(built.ok()) << built.error();
    ASSERT_EQ(built->functions.size(), functions + 1);
    const FunctionFact& deepest = built->functions[functions - 1];
    EXPECT_EQ(static_cast<std::size_t>(std::count(deepest.symbol.begin(), deepest.symbol.end(), '@')), functions - 1);
    EXPECT_TRUE(deepest.symbol.ends_with("::f@1:" + std::to_string(11 * (functions - 1) + 3))) << deepest.symbol;
    const std::string_view body = *deepest.body();
    std::size_t nested = 0;
    for (std::size_t at = body.find("fn f"); at != std::string_view::npos; at = body.find("fn f", at + 1)) ++nested;
    EXPECT_EQ(nested, depth - functions);
    const std::string& inner = built->functions[functions].symbol;
    EXPECT_EQ(inner.size(), std::string("b.rs::").size() + depth * 3 + 1);
}

}  // namespace
}  // namespace varkle::collectors::model
