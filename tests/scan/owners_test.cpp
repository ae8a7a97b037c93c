// Local owner resolution over hand-built module trees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rust/parser.hpp"
#include "scan/facts.hpp"
#include "scan/owners.hpp"

namespace varkle::scan {
namespace {

// Fixture that fills one Facts value by hand and turns short type texts into parsed type nodes.
// Each test sets up modules, declared types, aliases and imports directly, then asks for the owner
// of a type as seen from one module.
class OwnerResolution : public ::testing::Test {
protected:
    // The type node of `type T = {text};`, kept alive with the test.
    NodeRef type(const std::string& text) {
        // A bare type does not parse as a file, so the text is wrapped in a type alias item and
        // its right-hand side is taken back out below.
        rust::ParseResult parsed = rust::parse_file("type T = " + text + ";");
        EXPECT_TRUE(parsed.ok()) << text;
        // The returned NodeRef points into this File, so the File is kept for the fixture's
        // lifetime; the reference below goes through the stored pointer, so later pushes that
        // regrow the vector do not move it.
        files_.push_back(parsed.file());
        const rust::File& file = *files_.back();
        // The file's first Item is the `type T` alias, and its Type child is the node for the
        // given text.
        return NodeRef{&file, file.root().all(rust::Role::Item).front()->child(rust::Role::Type)};
    }

    // Calling this again with the same key replaces the whole record, imports included; path is
    // set equal to the root.
    void module(const std::string& key, const std::string& root, Imports imports = {}) {
        Module record;
        record.key = key;
        record.root = root;
        record.path = root;
        record.imports = std::move(imports);
        facts_.modules[key] = std::move(record);
    }

    // operator[] default-inserts an entry, so a type counts as declared by the presence of its key
    // alone, and declaring twice changes nothing.
    void declare(const std::string& key) { facts_.types[key]; }
    // The alias target is the segment path of the parsed text, resolved later from the given
    // module; a target that is not a plain path, such as `[u8; 4]`, yields no owner in the cases
    // below.
    void alias(const std::string& key, const std::string& module, const std::string& text) {
        facts_.aliases[key] = Alias{module, path_segments(type(text))};
    }

    // The worked corpus: modules, types, aliases and bindings.
    void worked_corpus() {
        // In lib.rs, m names crate::model, c names the crate root itself, and Gone names a path
        // that no module declares.
        module("lib.rs", "lib.rs",
               {{"m", {"crate", "model"}}, {"c", {"crate"}}, {"Gone", {"crate", "missing", "Thing"}}});
        module("lib.rs::model", "lib.rs");
        // Keys of the form *N are glob imports: inner reaches util's Node through one, and reaches
        // model's Edge by name through super.
        module("lib.rs::model::inner", "lib.rs", {{"Edge", {"super", "Edge"}}, {"*1", {"crate", "util"}}});
        module("lib.rs::util", "lib.rs");
        // Both globs bring in a Node, model's and util's, so a bare Node is ambiguous here.
        module("lib.rs::both", "lib.rs", {{"*0", {"crate", "model"}}, {"*1", {"crate", "util"}}});
        module("lib.rs::a", "lib.rs");
        declare("lib.rs::model::Node");
        declare("lib.rs::model::Edge");
        declare("lib.rs::util::Node");
        // Graph resolves through its alias to model::Node; Id aliases an array type and so has no
        // owner.
        alias("lib.rs::model::Graph", "lib.rs::model", "Node");
        alias("lib.rs::model::Id", "lib.rs::model", "[u8; 4]");
    }

    // "owner:KEY", "none" or "error:MESSAGE".
    static std::string text(const OwnerAnswer& answer) {
        // An error is checked before an owner, so the three outcomes map to disjoint strings.
        if (answer.error) return "error:" + answer.error->message;
        return answer.owner ? "owner:" + *answer.owner : "none";
    }
    std::string owner(const std::string& type_text, const std::string& in) {
        return text(owner_of(facts_, type(type_text), in));
    }
    std::string resolve(const std::string& type_text, const std::string& in) {
        // Through the public entry points, which answer messages only.
        auto result = facts_.owner(scan::impl_target(type(type_text)), in);
        // A failed Result is an error, an empty optional is none, and otherwise the key is the
        // owner: the same encoding as text().
        std::string through_facts = !result.ok() ? "error:" + result.error() : *result ? "owner:" + **result : "none";
        // Both entry points must agree, so every case checks the two at once.
        EXPECT_EQ(through_facts, owner(type_text, in));
        return through_facts;
    }

    struct Case {
        const char* type;
        const char* module;
        const char* expected;
    };
    void expect_cases(const std::vector<Case>& cases) {
        // The type and module are streamed so that a failing row names itself, while the other
        // rows still run.
        for (const Case& c : cases) EXPECT_EQ(resolve(c.type, c.module), c.expected) << c.type << " in " << c.module;
    }

    Facts facts_;
    // Owns every parsed snippet; the NodeRefs handed out by type() point into these files.
    std::vector<rust::FilePtr> files_;
};

// Path rows: generic arguments are ignored, aliases and imports are followed, crate, self and
// super start from the asking module, and paths that start outside the crate, such as std or ext,
// give none. A bare name with no local meaning is an error, and Gone's error quotes the expanded
// import path. c resolves to the crate root with nothing after it, hence the empty resolved path.
TEST_F(OwnerResolution, WorkedCases) {
    worked_corpus();
    // References, slices, tuples, unit, raw pointers and arrays give none. Trait objects, function
    // pointers, parenthesized types, qualified paths and the never type are errors that quote the
    // type's tokens joined by spaces.
    expect_cases({
        {"Node", "lib.rs::model", "owner:lib.rs::model::Node"},
        {"Node<T>", "lib.rs::model", "owner:lib.rs::model::Node"},
        {"Graph", "lib.rs::model", "owner:lib.rs::model::Node"},
        {"Id", "lib.rs::model", "none"},
        {"crate::model::Node", "lib.rs::util", "owner:lib.rs::model::Node"},
        {"self::Node", "lib.rs::util", "owner:lib.rs::util::Node"},
        {"super::Edge", "lib.rs::model::inner", "owner:lib.rs::model::Edge"},
        {"Edge", "lib.rs::model::inner", "owner:lib.rs::model::Edge"},
        {"Node", "lib.rs::model::inner", "owner:lib.rs::util::Node"},
        {"m::Node", "lib.rs", "owner:lib.rs::model::Node"},
        {"model::inner::Edge", "lib.rs", "owner:lib.rs::model::Edge"},
        {"self::model::Node", "lib.rs", "owner:lib.rs::model::Node"},
        {"Node", "lib.rs::both", "error:ambiguous glob owner in lib.rs::both: Node"},
        {"super::Node", "lib.rs", "error:super escapes source root: lib.rs"},
        {"super::super::Edge", "lib.rs::model", "error:super escapes source root: lib.rs::model"},
        {"c", "lib.rs", "error:empty resolved type path"},
        {"u8", "lib.rs", "none"},
        {"std::string::String", "lib.rs", "none"},
        {"::std::string::String", "lib.rs", "none"},
        {"ext::Value", "lib.rs", "none"},
        {"String", "lib.rs", "error:unresolved local impl owner in lib.rs: String"},
        {"T", "lib.rs", "error:unresolved local impl owner in lib.rs: T"},
        {"Self", "lib.rs", "error:unresolved local impl owner in lib.rs: Self"},
        {"model::Missing", "lib.rs", "error:unresolved local impl owner in lib.rs: model::Missing"},
        {"crate::Missing", "lib.rs::util", "error:unresolved local impl owner in lib.rs::util: crate::Missing"},
        {"Gone", "lib.rs", "error:unresolved local impl owner in lib.rs: crate::missing::Thing"},
        {"&Node", "lib.rs::model", "none"},
        {"[Node]", "lib.rs::model", "none"},
        {"(Node, Edge)", "lib.rs::model", "none"},
        {"()", "lib.rs::model", "none"},
        {"*const Node", "lib.rs::model", "none"},
        {"[u8; 4]", "lib.rs::model", "none"},
        {"dyn Trait", "lib.rs", "error:unsupported impl target in lib.rs: dyn Trait"},
        {"fn(u8) -> bool", "lib.rs", "error:unsupported impl target in lib.rs: fn (u8) -> bool"},
        {"(Node)", "lib.rs", "error:unsupported impl target in lib.rs: (Node)"},
        {"<Node as Trait>::Out", "lib.rs", "error:unsupported impl target in lib.rs: < Node as Trait > :: Out"},
        {"!", "lib.rs", "error:unsupported impl target in lib.rs: !"},
    });
}

TEST_F(OwnerResolution, AModulesOwnDeclarationOutranksAnImportOfItsName) {
    // `use thiserror::Error;` beside `enum Error`: the import brought in a derive macro, not a type. Each import
    // below would lead to a local type, so following it would show.
    worked_corpus();
    // If this import won, each module binding Error through it would answer util::Node, so any
    // other answer shows that the local name was taken first.
    const Imports to_node = {{"Error", {"crate", "util", "Node"}}};
    module("lib.rs::typed", "lib.rs", to_node);
    declare("lib.rs::typed::Error");
    module("lib.rs::aliased", "lib.rs", to_node);
    // A local alias also outranks the import and is followed on to model::Edge.
    alias("lib.rs::aliased::Error", "lib.rs::aliased", "crate::model::Edge");
    module("lib.rs::traits", "lib.rs", to_node);
    // A local name that owns nothing still shadows the import, so the query fails as unresolved
    // instead of reaching util::Node.
    facts_.other_types.insert("lib.rs::traits::Error");  // a trait or union: no owner
    // Controls: an import with no local type of its name, and one that leads to another module's type.
    module("lib.rs::plain", "lib.rs", {{"Error", {"thiserror", "Error"}}});
    // The import reaches typed::Error, which is declared there, so typed is the owner.
    module("lib.rs::user", "lib.rs", {{"Error", {"crate", "typed", "Error"}}});
    // Same import, but with no local Error, so the import is followed to util::Node.
    module("lib.rs::follows", "lib.rs", to_node);
    expect_cases({
        {"Error", "lib.rs::typed", "owner:lib.rs::typed::Error"},
        {"Error<T>", "lib.rs::typed", "owner:lib.rs::typed::Error"},
        {"Error", "lib.rs::aliased", "owner:lib.rs::model::Edge"},
        {"Error", "lib.rs::traits", "error:unresolved local impl owner in lib.rs::traits: Error"},
        // The walk through another module's imports skips the name there too.
        {"traits::Error", "lib.rs", "error:unresolved local impl owner in lib.rs: traits::Error"},
        {"Error", "lib.rs::plain", "none"},
        {"Error", "lib.rs::user", "owner:lib.rs::typed::Error"},
        {"Error", "lib.rs::follows", "owner:lib.rs::util::Node"},
    });
}

// lib.rs globs a and a globs lib.rs back, so a name found in neither circles between them; without
// these globs, X would give the unresolved error.
TEST_F(OwnerResolution, GlobCycleEndsInTheBudgetError) {
    worked_corpus();
    facts_.modules["lib.rs"].imports["*3"] = {"self", "a"};
    facts_.modules["lib.rs::a"].imports["*0"] = {"super"};
    EXPECT_EQ(resolve("X", "lib.rs"), "error:owner resolution cycle/budget in lib.rs");
    const OwnerAnswer answer = owner_of(facts_, type("X"), "lib.rs");
    ASSERT_TRUE(answer.error);
    // The kind is checked rather than the message, because module keys are file paths and may
    // contain the same words.
    EXPECT_EQ(answer.error->kind, OwnerErrorKind::Budget);
}

TEST_F(OwnerResolution, AliasChainsResolveUpToTheDepthLimit) {
    module("lib.rs", "lib.rs");
    declare("lib.rs::Target");
    // A0 through A63 each alias the next, and A63 aliases Target: 64 alias steps from A0 to the
    // declared type.
    const int aliases = 64;
    for (int i = 0; i < aliases; ++i)
        alias("lib.rs::A" + std::to_string(i), "lib.rs",
              i + 1 < aliases ? "A" + std::to_string(i + 1) : std::string("Target"));
    EXPECT_EQ(resolve("A0", "lib.rs"), "owner:lib.rs::Target");
    // One more alias in front of the chain: the last step runs at depth 65.
    alias("lib.rs::B", "lib.rs", "A0");
    EXPECT_EQ(resolve("B", "lib.rs"), "error:owner resolution cycle/budget in lib.rs");
    // Depth given by the caller counts too.
    EXPECT_EQ(text(resolve_path(facts_, {"A0"}, "lib.rs", 1)), "error:owner resolution cycle/budget in lib.rs");
}

TEST_F(OwnerResolution, AliasLoopAndVisitBudget) {
    module("lib.rs", "lib.rs");
    // A aliases B and B aliases A<u8>; generic arguments are ignored, so B leads back to A and the
    // loop ends in the budget error.
    alias("lib.rs::A", "lib.rs", "B");
    alias("lib.rs::B", "lib.rs", "A<u8>");
    EXPECT_EQ(resolve("A", "lib.rs"), "error:owner resolution cycle/budget in lib.rs");

    // Every module globs every module: the candidates fan out seventy-fold per level, so the visit count runs
    // out a few levels deep, far below the depth limit.
    Facts wide;
    Imports globs;
    for (int i = 0; i < 70; ++i) globs["*" + std::to_string(i)] = {"crate", "m" + std::to_string(i)};
    // i = -1 stands for the root lib.rs, so 71 modules are built, each holding all 70 globs.
    for (int i = -1; i < 70; ++i) {
        Module record;
        record.key = i < 0 ? "lib.rs" : "lib.rs::m" + std::to_string(i);
        record.root = "lib.rs";
        record.imports = globs;
        wide.modules[record.key] = record;
    }
    // Called directly with starting depth 0, so the failure comes from the visit count and not the
    // depth.
    const OwnerAnswer answer = resolve_path(wide, {"Nothing"}, "lib.rs", 0);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->kind, OwnerErrorKind::Budget);
    // rfind at position 0 tests for a prefix, so anything after the module in the message goes
    // unchecked.
    EXPECT_EQ(answer.error->message.rfind("owner resolution cycle/budget in lib.rs", 0), 0u);
}

TEST_F(OwnerResolution, GlobsAgreeDropMissesAndFailOnBudget) {
    // lib.rs globs model directly and also reexport, which re-exports model::Node by name.
    module("lib.rs", "lib.rs", {{"*0", {"crate", "model"}}, {"*1", {"crate", "reexport"}}});
    module("lib.rs::model", "lib.rs");
    module("lib.rs::reexport", "lib.rs", {{"Node", {"crate", "model", "Node"}}});
    module("lib.rs::child", "lib.rs", {{"*0", {"super"}}});
    declare("lib.rs::model::Node");
    declare("lib.rs::Parent");
    // The same key reached directly and through a re-export is one match.
    EXPECT_EQ(resolve("Node", "lib.rs"), "owner:lib.rs::model::Node");
    // `use super::*;`: the parent's type resolves; a primitive's failed candidate is dropped.
    EXPECT_EQ(resolve("Parent", "lib.rs::child"), "owner:lib.rs::Parent");
    // The failed candidate reached through the glob is dropped rather than failing the query, and
    // the primitive gives none.
    EXPECT_EQ(resolve("u8", "lib.rs::child"), "none");

    // A candidate that runs out of budget fails the query although another glob matches.
    facts_.modules["lib.rs::loop"] = facts_.modules["lib.rs::model"];
    facts_.modules["lib.rs::loop"].key = "lib.rs::loop";
    facts_.modules["lib.rs::loop"].imports = {{"*0", {"self"}}};
    // lib.rs now also globs loop, whose only import is a glob of itself, so the search keeps
    // revisiting loop until the budget runs out.
    facts_.modules["lib.rs"].imports["*2"] = {"crate", "loop"};
    // The budget error names loop, where it ran out, and outranks the model::Node match the other
    // globs find.
    EXPECT_EQ(resolve("Node", "lib.rs"), "error:owner resolution cycle/budget in lib.rs::loop");
}

TEST_F(OwnerResolution, ExternalImportsAndGlobsOfExternalModules) {
    module("lib.rs", "lib.rs", {{"HashMap", {"std", "collections", "HashMap"}}});
    // A glob of an external module binds nothing here, so a bare HashMap in g stays unresolved,
    // while the named std import in lib.rs gives none.
    module("lib.rs::g", "lib.rs", {{"*0", {"std", "collections"}}});
    EXPECT_EQ(resolve("HashMap", "lib.rs"), "none");
    EXPECT_EQ(resolve("HashMap", "lib.rs::g"), "error:unresolved local impl owner in lib.rs::g: HashMap");
}

TEST_F(OwnerResolution, ErrorsAreToldApartByKindNotByWordsInModuleKeys) {
    // Module keys begin with file paths, which may contain any words.
    const std::string root = "tools/cycle/budget.rs";
    module(root, root);
    module(root + "::other", root);
    module(root + "::util", root);
    // m globs other, which has no Node, and util, which has one. other's miss carries the root
    // path, with its budget words, in its message, so only the error kind lets util's match stand.
    module(root + "::m", root, {{"*0", {"crate", "other"}}, {"*1", {"crate", "util"}}});
    declare(root + "::util::Node");
    EXPECT_EQ(resolve("Node", root + "::m"), "owner:" + root + "::util::Node");

}

TEST_F(OwnerResolution, EmptyImportPath) {
    module("lib.rs", "lib.rs", {{"x", {}}});
    // An import with no segments is an empty type path, unlike row c, where segments existed but
    // nothing was left after crate.
    EXPECT_EQ(resolve("x", "lib.rs"), "error:empty type path");
    // An empty path passed directly reports the EmptyPath kind.
    const OwnerAnswer answer = resolve_path(facts_, {}, "lib.rs", 0);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->kind, OwnerErrorKind::EmptyPath);
}

}  // namespace
}  // namespace varkle::scan
