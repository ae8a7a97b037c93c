/*
 * Tests the name helpers base_leaf, logical_symbol and qualified_base_target, and BaseIndex, which
 * resolves a class's declared base name to a single ClassFact in a model. The pure string cases
 * are tables checked in a loop, with each input streamed as the failure message. The index cases
 * build a model from source files through model_of and look up the deriving class by symbol.
 * resolved then renders the answer as the base's symbol, or as "unresolved" when the index returns
 * null.
 */
#include "collectors/contracts/base_resolution.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/contracts/contracts_test_support.hpp"

namespace varkle::collectors::contracts {
namespace {

using testing_support::model_of;

// Only symbol is set and every other field keeps its default. The symbol is all that
// logical_symbol and qualified_base_target read in these cases.
model::ClassFact class_with_symbol(std::string symbol) {
    model::ClassFact made;
    made.symbol = std::move(symbol);
    return made;
}

TEST(BaseResolution, LeafIsTheLastNonEmptyPiece) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"crate::store::Store", "Store"},
        {"models.Store", "Store"},
        {"Store", "Store"},
        {"a::b.", "b"},
        {"::", "::"},
        {"", ""},
    };
    // A trailing separator leaves an empty last piece, so "a::b." gives "b". A base with no
    // non-empty piece, such as "::" or "", comes back unchanged.
    for (const auto& [base, leaf] : cases) EXPECT_EQ(base_leaf(base), leaf) << base;
}

TEST(BaseResolution, LogicalSymbolDropsSourceRootAndModuleFiles) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"src/shapes.py::Circle", "shapes::Circle"},
        {"pkg/models.py::Base", "pkg::models::Base"},
        {"src/lib.rs::Port", "Port"},
        {"src/net/mod.rs::client::Client", "net::client::Client"},
        {"src/main.rs::App", "App"},
        {"crates/core/src/store.rs::Store", "crates::core::src::store::Store"},
        {"Loose", "Loose"},                       // no source path
        {"./lib/.hidden::X", "lib::.hidden::X"},  // a leading dot is no extension
        {"src/a.b.rs::m::T", "a.b::m::T"},        // only the last extension goes
    };
    // For "src/net/mod.rs::client::Client", the leading "src" is dropped, the file "mod.rs" adds
    // no piece of its own, and "net" is then joined with "client::Client". A "src" that is not
    // leading, as in crates/core/src, is kept.
    for (const auto& [symbol, logical] : cases) EXPECT_EQ(logical_symbol(class_with_symbol(symbol)), logical) << symbol;
}

TEST(BaseResolution, QualifiedTargetFollowsCrateSelfAndSuper) {
    // Disk's logical path is "adapters::disk::Disk". So "self" means "adapters::disk", "super"
    // means "adapters", and two supers reach the root. Any further super stays at the root.
    const model::ClassFact disk = class_with_symbol("src/adapters/disk.rs::Disk");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"crate::store::Store", "store::Store"}, {"self::Store", "adapters::disk::Store"},
        {"super::Store", "adapters::Store"},     {"super::super::Store", "Store"},
        {"super::super::super::Store", "Store"}, {"store::Store", "store::Store"},
        {"fmt::Display", "fmt::Display"},        {"models.Base", "models::Base"},
    };
    for (const auto& [base, target] : cases) EXPECT_EQ(qualified_base_target(disk, base), target) << base;
    // A bare name, or one whose first piece is empty, has no qualified target. The caller gets
    // nullopt instead.
    EXPECT_EQ(qualified_base_target(disk, "Store"), std::nullopt);
    EXPECT_EQ(qualified_base_target(disk, "::Store"), std::nullopt);
}

std::string resolved(const BaseIndex& index, const model::ClassFact& derived, std::string_view base,
                     bool interfaces_only = false) {
    // interfaces_only limits the match to interface-like declarations. In the cases below, a
    // struct base is refused when it is set.
    const model::ClassFact* found = index.resolve_declared_base(derived, base, interfaces_only);
    return found == nullptr ? "unresolved" : found->symbol;
}

const model::ClassFact& class_named(const model::SourceModel& model, std::string_view symbol) {
    for (const model::ClassFact& type : model.classes)
        if (type.symbol == symbol) return type;
    // A missing symbol fails the test, but the first class is still returned, so the caller gets a
    // reference and can go on.
    ADD_FAILURE() << "no class " << symbol;
    return model.classes.front();
}

TEST(BaseResolution, RustBasesResolveByLogicalPath) {
    const auto model =
        model_of("rust.port_conformance", {{"src/adapters/mod.rs", "pub trait Port {}\n"},
                                           {"src/adapters/disk.rs", "struct Disk;\n"},
                                           {"src/store.rs", "pub trait Store {}\nmod inner { pub trait Store {} }\n"},
                                           {"src/fmt.rs", "pub struct Display;\n"},
                                           {"crates/core/src/port.rs", "pub trait Port {}\n"}});
    const BaseIndex index(model);
    const model::ClassFact& disk = class_named(model, "src/adapters/disk.rs::Disk");
    EXPECT_EQ(resolved(index, disk, "super::Port"), "src/adapters/mod.rs::Port");
    EXPECT_EQ(resolved(index, disk, "Port"), "unresolved");  // two traits named Port
    EXPECT_EQ(resolved(index, disk, "crate::store::Store"), "src/store.rs::Store");
    // The path climbs two levels from adapters::disk to the root, then goes down through store and
    // the inline module inner.
    EXPECT_EQ(resolved(index, disk, "super::super::store::inner::Store"), "src/store.rs::inner::Store");
    EXPECT_EQ(resolved(index, disk, "Store"), "unresolved");
    EXPECT_EQ(resolved(index, disk, "fmt::Display"), "src/fmt.rs::Display");
    EXPECT_EQ(resolved(index, disk, "fmt::Display", true), "unresolved");  // a struct is no interface
    EXPECT_EQ(resolved(index, disk, "crate::port::Port"), "unresolved");   // kept below crates/core/src
    EXPECT_EQ(resolved(index, disk, "crates::core::src::port::Port"), "crates/core/src/port.rs::Port");
    EXPECT_EQ(resolved(index, disk, "Missing"), "unresolved");
    // classes_named counts classes by leaf name alone, whatever their path.
    EXPECT_EQ(index.classes_named("Port"), 2u);
    EXPECT_EQ(index.classes_named("Missing"), 0u);
}

TEST(BaseResolution, PythonBaseDeclaredTwiceOrNamingItsOwnClassStaysUnresolved) {
    const auto model =
        model_of("python.refused_bequest", {{"a.py", "class Store:\n    pass\n\nclass Bird:\n    pass\n"},
                                            {"b.py", "class Store:\n    pass\n"},
                                            {"c.py", "class Penguin(Bird, Store):\n    pass\n"},
                                            {"d.py", "class Server(http.Server):\n    pass\n"}});
    const BaseIndex index(model);
    const model::ClassFact& penguin = class_named(model, "c.py::Penguin");
    // Bird is declared once in the model, so its bare name resolves across files. Store is
    // declared in both a.py and b.py, so it is ambiguous.
    EXPECT_EQ(resolved(index, penguin, "Bird"), "a.py::Bird");
    EXPECT_EQ(resolved(index, penguin, "Store"), "unresolved");
    // The model keeps only "Server", which names the declaring class itself: never its own base.
    const model::ClassFact& server = class_named(model, "d.py::Server");
    EXPECT_EQ(server.bases, std::vector<std::string>{"Server"});
    EXPECT_EQ(resolved(index, server, "Server"), "unresolved");
}

}  // namespace
}  // namespace varkle::collectors::contracts
