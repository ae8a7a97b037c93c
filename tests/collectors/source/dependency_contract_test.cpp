#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/source/source.hpp"
#include "collectors/structural/structural_test_support.hpp"

namespace varkle::collectors::source {
namespace {

using structural::testing_support::model_of;
using structural::testing_support::observation_lines;
using structural::testing_support::rule;

std::vector<std::string> contract(const std::string& rule_id, const input::FileMap& files) {
    input::Input input;
    input.files = files;
    auto found = dependency_contract(rule(rule_id), model_of(rule_id, files), input);
    EXPECT_TRUE(found.ok()) << found.error();
    return found.ok() ? observation_lines(*found) : std::vector<std::string>{};
}

std::string portable(const std::string& path, const std::string& at, int forbidden) {
    return path + "::foreign-private-accesses " + path + ":" + at + " forbidden_accesses=" + std::to_string(forbidden) +
           R"( {"collector":"source_private_member_access_v1","contract":"language_private_naming_or_syntax"})";
}

TEST(DependencyContract, PrivateNamesThroughForeignReceivers) {
    // Counted: other._cache, obj.__dict__, b._c of a.b._c, and a._b._c once (matches do not overlap).
    EXPECT_EQ(contract("python.dependency_contract",
                       {{"a.py", "x = self._cache\ny = other._cache + obj.__dict__\nz = a.b._c + a._b._c\n"},
                        {"b.py", "x = self._own + cls._own + other.public\n"}}),
              std::vector<std::string>{portable("a.py", "2:5", 4)});
    EXPECT_EQ(contract("typescript.dependency_contract", {{"a.ts", "this.#count;\npeer.#count;\n"}}),
              std::vector<std::string>{portable("a.ts", "2:1", 1)});
}

TEST(DependencyContract, PortableAsciiCodeIsReadAsTheExpressionReadsIt) {
    // ASCII code is scanned without the expression; a twin holding other characters is searched with it.
    // Counted: a._b, b?.#c, d._e_, f.__g and n._o; not h._9, i.j_k, this._own, or _o._p inside n._o._p.
    const std::string lines = "x = a._b + b?.#c + d._e_ + f.__g\ny = h._9 + i.j_k + n._o._p + this._own\n";
    const std::vector<std::string> ascii = contract("typescript.dependency_contract", {{"a.ts", lines}});
    EXPECT_EQ(ascii, std::vector<std::string>{portable("a.ts", "1:5", 5)});
    EXPECT_EQ(contract("typescript.dependency_contract", {{"a.ts", lines + "const é = 0;\n"}}), ascii);
}

std::string rust(const std::string& path, const std::string& at, int forbidden, const std::string& pairs) {
    return path + "::foreign-private-field-accesses " + path + ":" + at +
           " forbidden_accesses=" + std::to_string(forbidden) +
           R"( {"collector":"rust_private_field_name_access_v1","private_owner_fields":)" + pairs +
           R"(,"scope":"dotted access whose receiver name matches the snake-case private-field owner"})";
}

TEST(DependencyContract, RustPrivateFieldsThroughTheOwnersSnakeCaseName) {
    const std::string pairs = R"([["i_o_handler","fd"],["order_book","levels"]])";
    const std::string types =
        "pub struct OrderBook {\n    levels: Vec<u32>,\n    pub name: String,\n    r#type: u8,\n}\n"
        "struct IOHandler { fd: i32 }\nstruct Pair(u8, u8);\n";
    const std::string uses =
        "fn f(b: &B) -> usize {\n"
        "    self.levels.len() + order_book.levels.len() + order_book . levels.len()\n"
        "        + book.levels.len() + my_order_book.levels.len() + order_book.levels_total + order_book.name.len()\n"
        "        + i_o_handler\n            .fd as usize // order_book.levels\n}\n";
    EXPECT_EQ(contract("rust.dependency_contract",
                       {{"src/types.rs", types}, {"src/uses.rs", uses}, {"src/none.rs", "fn g() {}\n"}}),
              std::vector<std::string>{rust("src/uses.rs", "2:25", 3, pairs)});
}

TEST(DependencyContract, RustReceiverWithNonAsciiLettersIsAWholeWord) {
    // größe counts; wgröße and größe_b do not, as their receivers only contain the owner's name.
    EXPECT_EQ(contract("rust.dependency_contract", {{"src/lib.rs",
                                                     "struct Größe { levels: u8 }\n"
                                                     "fn f() { wgröße.levels; größe_b.levels; x(größe.levels); }\n"}}),
              std::vector<std::string>{rust("src/lib.rs", "2:43", 1, R"([["größe","levels"]])")});
}

TEST(DependencyContract, RustPairsMatchOnTheirOwnAndNeverOverlapThemselves) {
    // node.node.node is one access of (node, node), then node.next.node one of (node, next); list.node.next
    // holds (list, node) and, apart from it, (node, next). ASCII code is searched without the expressions, so a
    // twin holding other characters must agree.
    const std::string types = "struct Node { node: u8, next: u8 }\nstruct List { node: u8 }\n";
    const std::string uses =
        "fn f() {\n    node.node.node;\n    node\t.\r\nnext.node;\n    list.node.next;\n"
        "    node..next; node.next_; xnode.next;\n}\n";
    const std::string pairs = R"([["list","node"],["node","next"],["node","node"]])";
    for (const std::string& extra : {std::string(), std::string("fn ñ() {}\n")}) {
        SCOPED_TRACE(extra);
        EXPECT_EQ(contract("rust.dependency_contract", {{"src/types.rs", types}, {"src/uses.rs", extra + uses}}),
                  std::vector<std::string>{rust("src/uses.rs", extra.empty() ? "2:5" : "3:5", 4, pairs)});
    }
}

TEST(DependencyContract, RustMethodCallsNamedLikeAFieldAreNotAccesses) {
    // A getter named like its field: the calls are left out, the access in g counts.
    const std::string types =
        "pub struct Span {\n    start: usize,\n}\n"
        "impl Span {\n    pub fn start(&self) -> usize { self.start }\n}\n";
    const std::string uses =
        "fn f(span: &Span) -> usize {\n    span.start() + span.start ()\n}\n"
        "fn g(span: &Span) -> usize {\n    span.start\n}\n";
    EXPECT_EQ(contract("rust.dependency_contract", {{"src/types.rs", types}, {"src/uses.rs", uses}}),
              std::vector<std::string>{rust("src/uses.rs", "5:5", 1, R"([["span","start"]])")});
}

TEST(DependencyContract, RustAccessesAndCallsAfterTheFieldName) {
    // One statement each; "@" marks the access that counts and is removed. A name followed, after white space
    // (line breaks, comments and literals are blanked to it), by "(" or "::" is a call; anything else after a
    // whole field name is an access, a call of a method of the field's value included. ASCII code is searched
    // without the expressions, so a twin holding other characters must agree.
    const std::string types = "pub struct Span { start: usize }\npub struct Node { node: u8 }\n";
    const std::vector<std::string> calls = {
        "span.start();",
        "span.start ();",
        "span.start\n        ();",
        "span.start::<u8>();",
        "span.start :: <u8>();",
        "span.start\n        ::<u8>();",
        "span.start /* a getter */ ();",
        "span.start // a getter\n        ();",
        "m!(span.start \"s\" ());",
        "span.start_longer;",
        "span.start_longer();",
        "node.node();",
    };
    const std::vector<std::string> accesses = {
        "let _ = @span.start;",
        "@span.start.end;",
        "@span.start.min(1);",
        "@span.start[0];",
        "@span.start + 1;",
        "(@span.start)();",
        "@span.start?;",
        "@span.start..end;",
        "@span . start;",
        "@span.start;\n    (1);",
        "span.start() + @span.start;",
        "span.start_longer + @span.start;",
        "@node.node.node();",
    };
    const std::string pairs = R"([["node","node"],["span","start"]])";
    for (const std::string& extra : {std::string(), std::string("fn ñ() {}\n")}) {
        for (const std::vector<std::string>* cases : {&calls, &accesses}) {
            for (std::string statement : *cases) {
                SCOPED_TRACE(extra + statement);
                const std::size_t at = statement.find('@');
                if (at != std::string::npos) statement.erase(at, 1);
                const std::string uses = extra + "fn f() {\n    " + statement + "\n}\n";
                const std::string line = extra.empty() ? "2:" : "3:";
                EXPECT_EQ(contract("rust.dependency_contract", {{"src/types.rs", types}, {"src/uses.rs", uses}}),
                          at == std::string::npos
                              ? std::vector<std::string>{}
                              : std::vector<std::string>{rust("src/uses.rs", line + std::to_string(at + 5), 1, pairs)});
            }
        }
    }
}

TEST(DependencyContract, RustWithoutPrivateNamedFieldsObservesNothing) {
    EXPECT_EQ(contract("rust.dependency_contract",
                       {{"src/lib.rs", "pub struct P(u8);\npub struct Q { pub a: u8 }\nfn f() { q.a; p.0; }\n"}}),
              std::vector<std::string>{});
}

TEST(DependencyContract, MissingCodeIsTheRuleErrorInEveryLanguage) {
    for (const std::string& id : {std::string("python.dependency_contract"), std::string("rust.dependency_contract")}) {
        const std::string extension = id.starts_with("rust") ? ".rs" : ".py";
        input::Input input;
        input.files = {{"a" + extension, ""}, {"b" + extension, ""}};
        auto found = dependency_contract(rule(id), model_of(id, {{"a" + extension, ""}}), input);
        ASSERT_FALSE(found.ok()) << id;
        EXPECT_EQ(found.error(), "missing authored code for b" + extension);
    }
}

}  // namespace
}  // namespace varkle::collectors::source
