/*
 * Checks how input::implementations splits source paths among the manifests that own them. Small
 * builders turn path lists into FileMaps and into the expected Implementation values. expect_same
 * compares entries field by field by position, and one table-driven test runs every Case through
 * implementations. The expected results fix the rules: the deepest manifest directory owns a file,
 * directories match by whole path components, and manifests in one directory merge. Manifests
 * owning no sources yield nothing, and any leftover files form one unowned entry placed last.
 */
#include <gtest/gtest.h>

#include "input/implementations.hpp"

namespace varkle {
namespace {

using input::FileMap;
using input::Implementation;
using Strings = std::vector<std::string>;

// Builds a FileMap from paths alone, every path mapped to the same text, so a case can be written
// as a list of paths.
FileMap keys(const Strings& paths) {
    FileMap map;
    for (const auto& path : paths) map[path] = "text";
    return map;
}

// The id doubles as the root, so owned("crates/a", ...) expects root "crates/a" with ownership
// "runtime_manifest".
Implementation owned(const std::string& id, Strings types, Strings runtimes, Strings manifests, Strings sources) {
    return Implementation{id, id, "runtime_manifest", std::move(types), std::move(runtimes), std::move(manifests),
                          std::move(sources)};
}

// The unowned entry has a fixed id, no root, one implementation type and neither runtimes nor
// manifests.
Implementation unowned(Strings sources) {
    return Implementation{"__unowned__", std::nullopt, "unowned_source", {"unowned_source"}, {}, {}, std::move(sources)};
}

// Sizes are asserted first so the loop below never indexes past actual; entries are matched by
// position, so order is part of what is checked.
void expect_same(const std::vector<Implementation>& actual, const std::vector<Implementation>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(actual[i].id, expected[i].id);
        EXPECT_EQ(actual[i].root, expected[i].root);
        EXPECT_EQ(actual[i].ownership, expected[i].ownership);
        EXPECT_EQ(actual[i].implementation_types, expected[i].implementation_types);
        EXPECT_EQ(actual[i].runtime_types, expected[i].runtime_types);
        EXPECT_EQ(actual[i].runtime_manifests, expected[i].runtime_manifests);
        EXPECT_EQ(actual[i].source_files, expected[i].source_files);
    }
}

struct Case {
    const char* name;
    Strings sources;
    Strings manifests;
    std::vector<Implementation> expected;
};

TEST(Implementations, OwnershipOfSourcesByManifests) {
    // Expected lists come back sorted ("b.rs", "a/x.rs" become "a/x.rs", "b.rs"), and owned
    // entries follow root order with "." first. "crates/ab/x.rs" falls to "." because "crates/a"
    // is not a whole-component prefix of it.
    const Case cases[] = {
        {"without manifests everything is unowned", {"b.rs", "a/x.rs"}, {}, {unowned({"a/x.rs", "b.rs"})}},
        {"a top-level manifest owns everything",
         {"src/lib.rs", "main.rs"},
         {"Cargo.toml"},
         {owned(".", {"rust_cargo_project"}, {"rust"}, {"Cargo.toml"}, {"main.rs", "src/lib.rs"})}},
        {"the deepest manifest wins and prefixes are whole components",
         {"crates/a/src/lib.rs", "crates/ab/x.rs", "src/main.rs"},
         {"Cargo.toml", "crates/a/Cargo.toml"},
         {owned(".", {"rust_cargo_project"}, {"rust"}, {"Cargo.toml"}, {"crates/ab/x.rs", "src/main.rs"}),
          owned("crates/a", {"rust_cargo_project"}, {"rust"}, {"crates/a/Cargo.toml"}, {"crates/a/src/lib.rs"})}},
        {"a nested manifest only leaves the rest unowned",
         {"crates/a/lib.rs", "tools/t.rs", "a.rs"},
         {"crates/a/Cargo.toml"},
         {owned("crates/a", {"rust_cargo_project"}, {"rust"}, {"crates/a/Cargo.toml"}, {"crates/a/lib.rs"}),
          unowned({"a.rs", "tools/t.rs"})}},
        {"several manifests in one directory merge",
         {"web/a.ts"},
         {"web/package.json", "web/Cargo.toml"},
         {owned("web", {"javascript_typescript_package", "rust_cargo_project"}, {"javascript_typescript", "rust"},
                {"web/Cargo.toml", "web/package.json"}, {"web/a.ts"})}},
        {"manifests without sources produce nothing",
         {"src/a.py"},
         {"tools/x/pyproject.toml", "docs/package.json"},
         {unowned({"src/a.py"})}},
        {"a manifest with sources beside one without",
         {"src/a.py"},
         {"pyproject.toml", "tools/x/pyproject.toml"},
         {owned(".", {"python_project"}, {"python"}, {"pyproject.toml"}, {"src/a.py"})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_same(input::implementations(keys(c.sources), keys(c.manifests)), c.expected);
    }
}

}  // namespace
}  // namespace varkle
