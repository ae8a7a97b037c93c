/*
 * Table-driven checks of how corpus paths are classified: whether a path is source for a language,
 * whether any of its components is an excluded name, and which runtime manifest a path's final
 * file name denotes. Every comparison is exact and case-sensitive, so near misses such as "a.RS",
 * "Target" or "cargo.toml" are expected to fail.
 */
#include <gtest/gtest.h>

#include "input/corpus_paths.hpp"

namespace varkle {
namespace {

TEST(CorpusPaths, SourceFileByLastExtension) {
    using enum policy::Language;
    struct Case {
        const char* path;
        policy::Language language;
        bool source;
    };
    // Only the text after the final component's last dot counts, and it needs a non-empty stem:
    // ".hidden.rs" is source but ".rs" and "a.rs.bak" are not, and "dir.rs/x" fails because the
    // dot lies in a directory.
    const std::vector<Case> cases = {
        {"a.rs", Rust, true},
        {".hidden.rs", Rust, true},
        {"dir/x.rs", Rust, true},
        {".rs", Rust, false},
        {"a.RS", Rust, false},
        {"rs", Rust, false},
        {"a.rs.bak", Rust, false},
        {"dir.rs/x", Rust, false},
        {"a.py", Python, true},
        {"a.pyi", Python, true},
        {"a.rs", Python, false},
        {"types.d.ts", TypeScript, true},
        {"a.tsx", TypeScript, true},
        {"a.mts", TypeScript, true},
        {"a.cts", TypeScript, true},
        {"a.js", TypeScript, false},
    };
    for (const auto& c : cases) {
        // The streamed path and language name label whichever row fails.
        EXPECT_EQ(input::source_file(c.path, c.language), c.source)
            << c.path << " " << policy::language_name(c.language);
    }
    // The name "go" maps to no language.
    EXPECT_FALSE(policy::language_named("go"));
}

TEST(CorpusPaths, ExcludedMatchesWholeComponentsAtAnyDepth) {
    const std::vector<std::string> names = {".git", "target"};
    EXPECT_TRUE(input::excluded("a/b/target/x.rs", names));
    EXPECT_TRUE(input::excluded("target", names));  // a plain file of that name as well
    EXPECT_TRUE(input::excluded(".git", names));
    EXPECT_TRUE(input::excluded("x/.git", names));
    // Names that only extend an excluded one, such as "targets" or ".github", do not match, nor
    // does a file whose stem equals one.
    EXPECT_FALSE(input::excluded("targets/x.rs", names));
    EXPECT_FALSE(input::excluded("Target/x.rs", names));
    EXPECT_FALSE(input::excluded(".github/x.rs", names));
    EXPECT_FALSE(input::excluded("src/target.rs", names));
}

TEST(CorpusPaths, RuntimeManifestsByExactName) {
    auto cargo = input::runtime_manifest("crates/a/Cargo.toml");
    ASSERT_TRUE(cargo);
    EXPECT_STREQ(cargo->implementation_type, "rust_cargo_project");
    EXPECT_STREQ(cargo->runtime_type, "rust");
    auto python = input::runtime_manifest("pyproject.toml");
    ASSERT_TRUE(python);
    EXPECT_STREQ(python->implementation_type, "python_project");
    EXPECT_STREQ(python->runtime_type, "python");
    auto package = input::runtime_manifest("web/package.json");
    ASSERT_TRUE(package);
    EXPECT_STREQ(package->implementation_type, "javascript_typescript_package");
    EXPECT_STREQ(package->runtime_type, "javascript_typescript");
    EXPECT_FALSE(input::runtime_manifest("cargo.toml"));
    EXPECT_FALSE(input::runtime_manifest("Cargo.lock"));
    // A manifest name counts only as the final component, not as a directory.
    EXPECT_FALSE(input::runtime_manifest("Cargo.toml/x"));
}

}  // namespace
}  // namespace varkle
