// The callable pass: symbols, records, parameter slots, owners, nested functions and the pass's errors.

#include <gtest/gtest.h>

#include "rust/parser.hpp"
#include "scan/extract/callables.hpp"
#include "scan/graph/outline.hpp"
#include "scan/extract/types.hpp"
#include "scan/location.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

// The two rules whose measurements the callable pass records for each function.
const std::vector<std::string> CALLABLE_RULES = {"rust.function_arguments", "rust.function_lines"};

// The stages up to the callable pass, then the pass itself.
struct Extracted {
    // Held by value so the facts and report outlive extract; the accessors give tests mutable
    // access to them.
    Staged staged;
    scan::Facts& facts() { return staged.facts; }
    report::Report& report() { return staged.report; }
};

// Runs the stages up to declarations, which must succeed, then runs the callable pass over the
// same facts and report.
Extracted extract(const Corpus& corpus) {
    Extracted e{stage(corpus)};
    EXPECT_TRUE(e.staged.declared.ok()) << e.staged.declared.error();
    scan::functions(e.staged.facts, e.staged.extracts, corpus.input(), e.staged.report);
    return e;
}

// The owner is appended only when the impl target resolved to a local type.
std::vector<std::string> symbols(const scan::Facts& facts) {
    std::vector<std::string> out;
    for (const auto& f : facts.functions) out.push_back(f.symbol + (f.owner ? " owner=" + *f.owner : ""));
    return out;
}

const scan::Function& function_named(const scan::Facts& facts, const std::string& symbol) {
    for (const auto& f : facts.functions)
        if (f.symbol == symbol) return f;
    throw std::runtime_error("no function " + symbol);
}

TEST(ScanCallables, SymbolsOfFreeTraitImplAndNestedFunctions) {
    Corpus corpus(Files{{"src/lib.rs",
                         "pub struct Node;\n"
                         "pub trait Show { fn show(&self); fn twice(&self) { self.show(); } }\n"
                         "impl Node { pub fn new() -> Self { Node } }\n"
                         "impl Show for Node { fn show(&self) {} }\n"
                         "impl Show for &Node { fn show(&self) {} }\n"
                         "impl std::fmt::Debug for char { fn fmt(&self) {} }\n"
                         "impl<T> Show for Vec<T> { fn show(&self) {} }\n"
                         "fn outer() {\n"
                         "    fn inner() {\n"
                         "        fn deep() {}\n"
                         "    }\n"
                         "    let _ = || { fn inner() {} };\n"
                         "    /*\xC3\xA9*/ fn late() {}\n"
                         "}\n"}});
    Extracted e = extract(corpus);
    // Only Vec<T> is an error; the impls for &Node and char record no error and no owner.
    EXPECT_EQ(error_lines(e.report()),
              std::vector<std::string>{"unresolved local impl owner in src/lib.rs: Vec"});
    EXPECT_EQ(symbols(e.facts()), (std::vector<std::string>{
        "src/lib.rs::Show::show",
        "src/lib.rs::Show::twice",
        "src/lib.rs::Node::new owner=src/lib.rs::Node",
        "src/lib.rs::Node[Show]::show owner=src/lib.rs::Node",
        "src/lib.rs::impl(& Node)[Show]::show",
        "src/lib.rs::impl(char)[std :: fmt :: Debug]::fmt",
        "src/lib.rs::impl(Vec < T >)[Show]::show",
        "src/lib.rs::outer",
        "src/lib.rs::outer::inner@9:7",
        "src/lib.rs::outer::inner@9:7::deep@10:11",
        "src/lib.rs::outer::inner@12:20",
        "src/lib.rs::outer::late@13:13",
    }));
    const scan::Function& late = function_named(e.facts(), "src/lib.rs::outer::late@13:13");
    // The location is 1-based, one column past the symbol's 0-based column.
    EXPECT_EQ(where(late.location), "src/lib.rs:13:14");
    EXPECT_EQ(late.module, "src/lib.rs");
    // Node's list holds the indices of new and of its Show impl; the &Node impl does not count.
    EXPECT_EQ(e.facts().types.at("src/lib.rs::Node").functions, (std::vector<std::uint64_t>{2, 3}));
}

TEST(ScanCallables, RecordsSlotsAndMetrics) {
    Corpus corpus(Files{{"src/lib.rs",
                         "pub trait T {\n"
                         "    fn req(&self, n: u8) -> u8;\n"
                         "}\n"
                         "pub fn f(&self, a: bool, (b, c): (bool, bool), _: char, mut m: u8, r @ 1..=2: u8) {\n"
                         "    a\n"
                         "}\n"
                         "fn only_self(self) {}\n"
                         "fn none() {\n"
                         "    // comment\n"
                         "    1\n"
                         "}\n"}});
    Extracted e = extract(corpus);
    EXPECT_EQ(error_lines(e.report()), std::vector<std::string>{});
    // Argument counts include self and each pattern, so f's six are &self, a, (b, c), _, m and r.
    // Lines are measured only for callables with bodies, so req has none, and none's comment line
    // is not counted. Locations point at the name, 1-based.
    EXPECT_EQ(measurement_lines(e.report(), CALLABLE_RULES), (std::vector<std::string>{
        "rust.function_arguments src/lib.rs::T::req src/lib.rs:2:8 2",
        "rust.function_arguments src/lib.rs::f src/lib.rs:4:8 6",
        "rust.function_lines src/lib.rs::f src/lib.rs:4:8 1",
        "rust.function_arguments src/lib.rs::only_self src/lib.rs:7:4 1",
        "rust.function_lines src/lib.rs::only_self src/lib.rs:7:4 0",
        "rust.function_arguments src/lib.rs::none src/lib.rs:8:4 0",
        "rust.function_lines src/lib.rs::none src/lib.rs:8:4 1",
    }));

    const scan::Facts& facts = e.facts();
    ASSERT_EQ(facts.functions.size(), 4u);
    ASSERT_EQ(facts.slots.size(), 4u);  // no declaration slots: the corpus has no struct or enum
    const scan::Function& req = facts.functions[0];
    EXPECT_FALSE(req.body_bytes);
    EXPECT_EQ(req.lines, 0u);
    // &self adds no type, leaving n's u8 as the one type, and it counts as raw.
    EXPECT_EQ(facts.slots[0].types, 1u);
    EXPECT_EQ(facts.slots[0].raw, 1u);

    // Five typed parameters, four of them raw: "bool", "(bool , bool)", "char", "u8", "u8".
    const scan::Slots& f = facts.slots[1];
    EXPECT_EQ(f.symbol, "src/lib.rs::f");
    EXPECT_EQ(f.types, 5u);
    EXPECT_EQ(f.raw, 4u);
    // Named pairs are kept only for identifier patterns, with mut and an @ binding allowed; the
    // tuple pattern and _ have no name.
    EXPECT_EQ(f.named, (std::vector<std::pair<std::string, std::string>>{{"a", "bool"}, {"m", "u8"}, {"r", "u8"}}));
    EXPECT_EQ(facts.slots[2].types, 0u);

    const scan::Function& none = facts.functions[3];
    EXPECT_EQ(none.lines, 1u);
    EXPECT_EQ(none.comments, 1u);
    ASSERT_TRUE(none.body_bytes);
    const std::string& text = corpus.input().files.at("src/lib.rs");
    // The span lies between the braces and excludes them.
    EXPECT_EQ(text.substr(none.body_bytes->first, none.body_bytes->second - none.body_bytes->first),
              "\n    // comment\n    1\n");
}

TEST(ScanCallables, UnsupportedLocalSyntaxIsReportedOncePerBody) {
    Corpus corpus(Files{{"src/lib.rs",
                         "fn two_structs() { struct A; struct B; }\n"
                         "fn local_mod() { mod m { fn hidden() {} } }\n"
                         "fn empty_statement() { let x = 1;; }\n"
                         "fn if_semi(x: bool) { if x {}; }\n"
                         "fn after_item() { fn g() {}; }\n"
                         "fn local_impl() { impl A { fn method() { fn kept() {} } } }\n"
                         "fn quiet() { const C: u8 = { fn in_const() -> u8 { 1 } in_const() }; use std::fmt;\n"
                         "    extern \"C\" { type Opaque; fn foreign(); static S: u8; }\n"
                         "}\n"}});
    Extracted e = extract(corpus);
    // Each body gets one error however many constructs it holds: two_structs has two local structs
    // but one error. An `if` followed by `;` is not reported, nor are the const block, use and
    // extern block in quiet.
    EXPECT_EQ(error_lines(e.report()), (std::vector<std::string>{
        "unsupported local declaration/verbatim syntax in src/lib.rs::two_structs",
        "unsupported local declaration/verbatim syntax in src/lib.rs::local_mod",
        "unsupported local declaration/verbatim syntax in src/lib.rs::empty_statement",
        "unsupported local declaration/verbatim syntax in src/lib.rs::after_item",
        "unsupported local declaration/verbatim syntax in src/lib.rs::local_impl",
    }));
    // A function inside a local module, inside a method of a local impl, or in a const initializer
    // is a callable directly under the enclosing function. The method m and the extern block's
    // function are not callables.
    EXPECT_EQ(symbols(e.facts()), (std::vector<std::string>{
        "src/lib.rs::two_structs",
        "src/lib.rs::local_mod",
        "src/lib.rs::local_mod::hidden@2:28",
        "src/lib.rs::empty_statement",
        "src/lib.rs::if_semi",
        "src/lib.rs::after_item",
        "src/lib.rs::after_item::g@5:21",
        "src/lib.rs::local_impl",
        "src/lib.rs::local_impl::kept@6:44",
        "src/lib.rs::quiet",
        "src/lib.rs::quiet::in_const@7:32",
    }));
}

TEST(ScanCallables, OwnersAcrossFilesAndOwnerErrors) {
    Corpus corpus(Files{{"src/lib.rs",
                         "mod more;\n"
                         "pub struct S;\n"
                         "impl S { fn a(&self) { 1 } }\n"
                         "impl dyn Missing {}\n"},
                        {"src/more.rs",
                         "use super::S;\n"
                         "impl S {\n"
                         "    fn b(&self) {\n"
                         "        2;\n"
                         "        3\n"
                         "    }\n"
                         "}\n"
                         "impl Nope { fn c() {} }\n"}});
    Extracted e = extract(corpus);
    // Errors name the module key, and more.rs is the module src/lib.rs::more.
    EXPECT_EQ(error_lines(e.report()), (std::vector<std::string>{
        "unsupported impl target in src/lib.rs: dyn Missing",
        "unresolved local impl owner in src/lib.rs::more: Nope",
    }));
    // `use super::S` resolves S in more.rs to the same type, so b shares a's owner; the impl with
    // no resolved owner still yields c as a callable.
    EXPECT_EQ(symbols(e.facts()), (std::vector<std::string>{
        "src/lib.rs::S::a owner=src/lib.rs::S",
        "src/lib.rs::S::b owner=src/lib.rs::S",
        "src/lib.rs::more::impl(Nope)::c",
    }));
    scan::record_type_metrics(e.facts(), corpus.input().policy, e.report());
    // S has two methods, and its function lines add a's 1 and b's 2; the location is the struct's
    // name.
    EXPECT_EQ(measurement_lines(e.report(), {"rust.type_functions", "rust.type_function_lines"}),
              (std::vector<std::string>{
                  "rust.type_functions src/lib.rs::S src/lib.rs:2:12 2",
                  "rust.type_function_lines src/lib.rs::S src/lib.rs:2:12 3",
              }));
}

// A `#"` in a method body pairs the quotes after it as the lexer does (the string opened after `with tag` runs to
// the closing brace, indentation included); `gen` used as a name is ordinary code.
TEST(ScanCallables, PoundQuoteBodiesAndGenAsANameAreMeasured) {
    Corpus corpus(Files{{"src/lib.rs",
                         "pub struct S;\n"
                         "impl S {\n"
                         "    fn tag(&self) {\n"
                         "        log!(#\"with tag\");\n"
                         "        // c\n"
                         "    }\n"
                         "}\n"
                         "fn f(gen: bool) {\n"
                         "    if gen {\n"
                         "        g();\n"
                         "    }\n"
                         "    while gen {}\n"
                         "}\n"
                         "fn h(gen: u8) -> u8 { match gen { 0 => 1, _ => 2 } }\n"
                         "macro_rules! gen { (impl) => {}; }\n"
                         "gen!(impl);\n"}});
    Extracted e = extract(corpus);
    EXPECT_EQ(error_lines(e.report()), std::vector<std::string>{});
    scan::record_type_metrics(e.facts(), corpus.input().policy, e.report());
    // tag's 3 lines are the log line, the comment line and the indentation before its brace, the
    // last two inside the string. f counts its four lines as code, and the macro_rules! gen and
    // gen!(impl) add no callable.
    EXPECT_EQ(measurement_lines(e.report(), {"rust.function_lines", "rust.type_function_lines"}),
              (std::vector<std::string>{
                  "rust.function_lines src/lib.rs::S::tag src/lib.rs:3:8 3",
                  "rust.function_lines src/lib.rs::f src/lib.rs:8:4 4",
                  "rust.function_lines src/lib.rs::h src/lib.rs:14:4 1",
                  "rust.type_function_lines src/lib.rs::S src/lib.rs:1:12 3",
              }));
}

// One file named by two `mod` declarations is two modules: each gets the file's callables under its own key,
// owner and error, and the same body tokens (its steps are shared, so they must be copied, not moved).
TEST(ScanCallables, AFileDeclaredTwiceGivesEachModuleItsCallables) {
    Corpus corpus(Files{{"src/lib.rs", "#[path = \"shared.rs\"] mod a;\n#[path = \"shared.rs\"] mod b;\n"},
                        {"src/shared.rs",
                         "pub struct T;\n"
                         "impl T { fn get(&self) -> u8 { 7u8 } }\n"
                         "impl Gone {}\n"
                         "fn outer() { fn inner() {} }\n"}});
    Extracted e = extract(corpus);
    // The error repeats once per module, each under its own key.
    EXPECT_EQ(error_lines(e.report()), (std::vector<std::string>{
        "unresolved local impl owner in src/lib.rs::a: Gone",
        "unresolved local impl owner in src/lib.rs::b: Gone",
    }));
    // Nested symbols carry the same @4:16 in both modules because they share the file's positions.
    EXPECT_EQ(symbols(e.facts()), (std::vector<std::string>{
        "src/lib.rs::a::T::get owner=src/lib.rs::a::T",
        "src/lib.rs::a::outer",
        "src/lib.rs::a::outer::inner@4:16",
        "src/lib.rs::b::T::get owner=src/lib.rs::b::T",
        "src/lib.rs::b::outer",
        "src/lib.rs::b::outer::inner@4:16",
    }));
    const scan::Function& first = function_named(e.facts(), "src/lib.rs::a::T::get");
    const scan::Function& second = function_named(e.facts(), "src/lib.rs::b::T::get");
    EXPECT_FALSE(first.tokens.empty());
    EXPECT_EQ(first.tokens, second.tokens);
    EXPECT_EQ(first.interface, second.interface);
    // The interface is non-empty because get is a method of the local type T.
    EXPECT_FALSE(first.interface.empty());
}

// `inside` in a nest of `depth` functions `f`, one per line from line 1.
std::string function_nest(std::size_t depth, const std::string& inside) {
    // depth lines of `fn f(a: u8) {`, then inside, then all depth closing braces on one line.
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "fn f(a: u8) {\n";
    return text + inside + std::string(depth, '}') + "\n";
}

// The symbol of the function `f` at `depth` in such a nest from line `first` of the module `key`.
std::string nest_symbol(const std::string& key, std::size_t depth, std::size_t first = 1) {
    // Each level below the first adds ::f@line:3, 3 being the 0-based column of f in `fn f`; for
    // example, nest_symbol("k", 3) is k::f::f@2:3::f@3:3.
    std::string symbol = key + "::f";
    for (std::size_t line = first + 1; line < first + depth; ++line) symbol += "::f@" + std::to_string(line) + ":3";
    return symbol;
}

// A function inside 32 others is no callable: its text is the enclosing body's, as a closure's is (its tokens, its
// lines, its local items), and the outermost one of each such nest has one error at its name. A method of a local
// impl is no callable, so it does not count as enclosing.
TEST(ScanCallables, FunctionsNestedTooDeeplyAreTheirEnclosingBodysText) {
    // g closes after h, so `fn k();` and `let _ = a;` belong to the body that encloses g.
    const std::string deeper = "fn g(a: u8, b: u8) {\n    struct S;\n    fn h() {}\n}\n    fn k(); let _ = a;\n";
    Corpus corpus(Files{{"src/lib.rs", "mod at_limit;\nmod local_impl;\n" + function_nest(33, "a;\n")},
                        {"src/at_limit.rs", function_nest(32, deeper)},
                        {"src/local_impl.rs", function_nest(31, "impl A { fn m() { fn k() {} } }\n")}});
    Extracted e = extract(corpus);
    const std::string at_limit = nest_symbol("src/lib.rs::at_limit", 32);
    const std::string local_impl = nest_symbol("src/lib.rs::local_impl", 31);
    EXPECT_EQ(error_lines(e.report()), (std::vector<std::string>{
        "functions nested too deeply at src/lib.rs:35:4 @ src/lib.rs:35:4",
        "unsupported local declaration/verbatim syntax in " + at_limit,
        "functions nested too deeply at src/at_limit.rs:33:4 @ src/at_limit.rs:33:4",
        "functions nested too deeply at src/at_limit.rs:37:8 @ src/at_limit.rs:37:8",
        "unsupported local declaration/verbatim syntax in " + local_impl,
    }));
    std::vector<std::string> expected;
    for (std::size_t depth = 1; depth <= 32; ++depth) expected.push_back(nest_symbol("src/lib.rs", depth, 3));
    for (std::size_t depth = 1; depth <= 32; ++depth) expected.push_back(nest_symbol("src/lib.rs::at_limit", depth));
    for (std::size_t depth = 1; depth <= 31; ++depth) expected.push_back(nest_symbol("src/lib.rs::local_impl", depth));
    // k, inside the local impl's method, sits at level 32 under the 31st f, since the method does
    // not count as a level.
    expected.push_back(local_impl + "::k@32:21");
    EXPECT_EQ(symbols(e.facts()), expected);

    // One level up, the same text is a body whose functions are callables of their own, and which holds them.
    Corpus shallower(Files{{"src/lib.rs", function_nest(31, deeper)}});
    Extracted up = extract(shallower);
    const scan::Function& cut = function_named(e.facts(), at_limit);
    const scan::Function& whole = function_named(up.facts(), nest_symbol("src/lib.rs", 31));
    // Five lines: g's four and the line with k and the let; both bodies hold the same text and
    // tokens.
    EXPECT_EQ(cut.lines, 5u);
    EXPECT_EQ(cut.lines, whole.lines);
    EXPECT_EQ(cut.tokens, whole.tokens);
}

TEST(ScanCallables, BodiesOutsideTheFileTextAreDroppedWithTheirNestedFunctions) {
    const std::string text = "fn first() {}\nfn second() { fn inner() {} }\n";
    const rust::ParseResult parsed = rust::parse_file(text);
    ASSERT_TRUE(parsed.ok());
    // The outline is built from the whole text; only module_callables sees the text cut to 20
    // bytes, which holds first's body but not second's.
    const scan::FileOutline outline = scan::outline(*parsed.file(), "src/lib.rs", {{"src/lib.rs", text}});
    // A text cut short ends inside the second body.
    const scan::FoundCallables found =
        scan::module_callables(*parsed.file(), "src/lib.rs", std::string_view(text).substr(0, 20),
                               outline.modules[0].items);
    std::vector<std::string> steps;
    for (const scan::FoundStep& step : found.steps)
        steps.push_back(step.callable ? "callable " + step.callable->symbol : "error " + step.error);
    // second's span does not fit the text and becomes an error step; inner, inside it, yields no
    // step.
    EXPECT_EQ(steps, (std::vector<std::string>{"callable ::first", "error src/lib.rs: invalid source span"}));
}

}  // namespace
}  // namespace varkle::scan_test
