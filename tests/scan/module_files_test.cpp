// Which file a `mod` declaration names, the reference pass's messages and the root files.

#include <gtest/gtest.h>

#include "scan/module_files.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

// Tests the reference pass, which maps each mod declaration to a source file and finds the root
// files. file_base and clean_path are called directly; the other tests scan or stage a Corpus.
// Reference failures carry the failing file as a prefix, one per failing file in path order, and
// leave no measurements. module_lines renders the staged module map as "key -> source path" in key
// order.
std::vector<std::string> module_lines(const scan::Facts& facts) {
    std::vector<std::string> lines;
    for (const auto& [key, module] : facts.modules) lines.push_back(key + " -> " + module.path);
    return lines;
}

// file_base drops .rs, but mod.rs, lib.rs and main.rs yield their directory, which is empty for a
// top-level main.rs. build.rs at the top keeps its stem, and only the last extension goes, so
// a/b.c.rs gives a/b.c.
TEST(ScanModuleFiles, FileBase) {
    const std::pair<const char*, const char*> cases[] = {
        {"src/lib.rs", "src"},       {"src/scan.rs", "src/scan"}, {"src/scan/mod.rs", "src/scan"},
        {"build.rs", "build"},       {"tests/it.rs", "tests/it"}, {"main.rs", ""},
        {"src/main.rs", "src"},      {"a/b.c.rs", "a/b.c"},
    };
    for (const auto& [path, base] : cases) EXPECT_EQ(scan::file_base(path), base) << path;
}

// clean_path folds . and .. segments, merges repeated slashes and drops a trailing one.
// src/../x.rs stays inside and gives x.rs. Climbing above the top, a leading /, or bytes that are
// not UTF-8 give an error.
TEST(ScanModuleFiles, CleanPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"src/../x.rs", "x.rs"},
        {"src/./a/./b.rs", "src/a/b.rs"},
        {"a//b/", "a/b"},
        {"", ""},
        {"../x.rs", "error: module path escapes source corpus"},
        {"src/../../x.rs", "error: module path escapes source corpus"},
        {"/tmp/x.rs", "error: module path escapes source corpus"},
        {"a\xFF.rs", "error: module path is not UTF-8"},
    };
    for (const auto& [path, expected] : cases) {
        auto cleaned = scan::clean_path(path);
        EXPECT_EQ(cleaned.ok() ? *cleaned : "error: " + cleaned.error(), expected) << path;
    }
}

struct ErrorCase {
    Files files;
    std::vector<std::string> errors;
};

// Lookup tries name.rs and name/mod.rs; both present or neither fails. cfg(test) does not excuse a
// missing file, and tests/it.rs searches tests/it/, so tests/common.rs is not found. A path
// attribute must be a single relative string with forward slashes that stays inside the corpus.
// Byte strings, numbers, bare and list forms are unsupported. A path identifier anywhere in
// cfg_attr demands active-cfg analysis, while a quoted "path" does not, as the next test shows.
TEST(ScanModuleFiles, ReferenceFailuresStopTheScanWithOneErrorPerFile) {
    const ErrorCase cases[] = {
        {{{"src/lib.rs", "mod util;\n"}, {"src/util.rs", ""}, {"src/util/mod.rs", ""}},
         {"src/lib.rs: missing or ambiguous module source: util"}},
        {{{"src/lib.rs", "mod util;\n"}}, {"src/lib.rs: missing or ambiguous module source: util"}},
        {{{"src/lib.rs", "#[cfg(test)]\nmod tests;\n"}}, {"src/lib.rs: missing or ambiguous module source: tests"}},
        {{{"tests/it.rs", "mod common;\n"}, {"tests/common.rs", ""}},
         {"tests/it.rs: missing or ambiguous module source: common"}},
        {{{"src/lib.rs", "#[path = \"../../x.rs\"] mod x;\n"}}, {"src/lib.rs: module path escapes source corpus"}},
        {{{"src/lib.rs", "#[path = \"missing.rs\"] mod m;\n"}},
         {"src/lib.rs: module source missing from corpus: src/missing.rs"}},
        {{{"src/lib.rs", "#[path = \"a.rs\"] #[path = \"b.rs\"] mod m;\n"}, {"src/a.rs", ""}, {"src/b.rs", ""}},
         {"src/lib.rs: ambiguous or non-portable module path attribute"}},
        {{{"src/lib.rs", "#[path = \"a\\\\b.rs\"] mod m;\n"}},
         {"src/lib.rs: ambiguous or non-portable module path attribute"}},
        {{{"src/lib.rs", "#[path = \"/tmp/x.rs\"] mod m;\n"}},
         {"src/lib.rs: ambiguous or non-portable module path attribute"}},
        {{{"src/lib.rs", "#[path] mod m;\n"}}, {"src/lib.rs: unsupported module path attribute"}},
        {{{"src/lib.rs", "#[path(x)] mod m;\n"}}, {"src/lib.rs: unsupported module path attribute"}},
        {{{"src/lib.rs", "#[path = 1] mod m;\n"}}, {"src/lib.rs: unsupported module path attribute"}},
        {{{"src/lib.rs", "#[path = b\"m.rs\"] mod m;\n"}, {"src/m.rs", ""}},
         {"src/lib.rs: unsupported module path attribute"}},
        {{{"src/lib.rs", "#[cfg_attr(unix, path = \"sys/unix.rs\")] mod sys;\n"}, {"src/sys/unix.rs", ""}},
         {"src/lib.rs: conditional module path requires active-cfg analysis"}},
        // A valid path attribute first does not help; an invalid one first reports itself.
        {{{"src/lib.rs", "#[path = \"sys.rs\"] #[cfg_attr(unix, path = \"u.rs\")] mod sys;\n"}, {"src/sys.rs", ""}},
         {"src/lib.rs: conditional module path requires active-cfg analysis"}},
        {{{"src/lib.rs", "#[path] #[cfg_attr(unix, path = \"u.rs\")] mod sys;\n"}},
         {"src/lib.rs: unsupported module path attribute"}},
        {{{"src/lib.rs", "#[cfg_attr(all(unix, any(path)), allow(x))] mod sys;\n"}, {"src/sys.rs", ""}},
         {"src/lib.rs: conditional module path requires active-cfg analysis"}},
        // Inline modules report their attribute problems too, also for a `mod` nested inside them.
        {{{"src/lib.rs", "#[path = 1] mod m { }\n"}}, {"src/lib.rs: unsupported module path attribute"}},
        {{{"src/lib.rs", "mod m { mod n; }\n"}}, {"src/lib.rs: missing or ambiguous module source: n"}},
        // Each failing file gives its first failure, in path order, and the pass examines every file.
        {{{"src/lib.rs", "mod a;\nmod b;\nmod c;\n"}, {"src/a.rs", "mod x;\nmod y;\n"}, {"src/b.rs", "#[path] mod z;\n"}},
         {"src/a.rs: missing or ambiguous module source: x", "src/b.rs: unsupported module path attribute",
          "src/lib.rs: missing or ambiguous module source: c"}},
    };
    // Each case runs a full scan, so the error list is the whole result and no measurement
    // survives.
    for (const auto& c : cases) {
        Corpus corpus(c.files);
        report::Report report = corpus.scan();
        EXPECT_EQ(error_lines(report), c.errors) << c.files.begin()->second;
        EXPECT_TRUE(report.measurements.empty());
    }
}

struct TreeCase {
    Files files;
    std::vector<std::string> modules;
};

// A non-mod.rs file such as tests/it.rs or src/a.rs looks under its stem, and an inline module
// adds its name. A path attribute on an inline module names the directory instead, relative to the
// file's directory, so #[path = "other"] in src/a.rs leads n to src/other/n.rs. A path attribute
// inside inline m resolves from src/m/. Raw strings and .. or . segments that stay inside are
// accepted.
TEST(ScanModuleFiles, ModulesFindTheirFiles) {
    const TreeCase cases[] = {
        {{{"tests/it.rs", "mod common;\n"}, {"tests/it/common.rs", ""}},
         {"tests/it.rs -> tests/it.rs", "tests/it.rs::common -> tests/it/common.rs"}},
        {{{"src/lib.rs", "mod m { mod n; }\n"}, {"src/m/n/mod.rs", ""}},
         {"src/lib.rs -> src/lib.rs", "src/lib.rs::m -> src/lib.rs", "src/lib.rs::m::n -> src/m/n/mod.rs"}},
        {{{"src/lib.rs", "mod a;\n"}, {"src/a.rs", "mod m { mod n; }\n"}, {"src/a/m/n.rs", ""}},
         {"src/lib.rs -> src/lib.rs", "src/lib.rs::a -> src/a.rs", "src/lib.rs::a::m -> src/a.rs",
          "src/lib.rs::a::m::n -> src/a/m/n.rs"}},
        {{{"src/lib.rs", "mod a;\n"}, {"src/a.rs", "#[path = \"other\"] mod m { mod n; }\n"}, {"src/other/n.rs", ""}},
         {"src/lib.rs -> src/lib.rs", "src/lib.rs::a -> src/a.rs", "src/lib.rs::a::m -> src/a.rs",
          "src/lib.rs::a::m::n -> src/other/n.rs"}},
        {{{"src/lib.rs", "mod m { #[path = \"y.rs\"] mod x; }\n"}, {"src/m/y.rs", ""}},
         {"src/lib.rs -> src/lib.rs", "src/lib.rs::m -> src/lib.rs", "src/lib.rs::m::x -> src/m/y.rs"}},
        {{{"src/lib.rs", "#[path = \"../x.rs\"] mod x;\n"}, {"x.rs", ""}},
         {"src/lib.rs -> src/lib.rs", "src/lib.rs::x -> x.rs"}},
        {{{"src/lib.rs", "#[path = \"./a/./b.rs\"] mod b;\n"}, {"src/a/b.rs", ""}},
         {"src/lib.rs -> src/lib.rs", "src/lib.rs::b -> src/a/b.rs"}},
        {{{"src/lib.rs", "#[path = r\"a.rs\"] mod m;\n"}, {"src/a.rs", ""}},
         {"src/lib.rs -> src/lib.rs", "src/lib.rs::m -> src/a.rs"}},
        {{{"src/lib.rs", "#[cfg_attr(feature = \"path\", allow(dead_code))]\n/// path\nmod m;\n"}, {"src/m.rs", ""}},
         {"src/lib.rs -> src/lib.rs", "src/lib.rs::m -> src/m.rs"}},
        // A file named only by an unreachable file is no root; the empty file is one.
        {{{"src/lib.rs", ""}, {"src/main.rs", "mod cli;\n"}, {"src/cli.rs", ""}, {"build.rs", ""}},
         {"build.rs -> build.rs", "src/lib.rs -> src/lib.rs", "src/main.rs -> src/main.rs",
          "src/main.rs::cli -> src/cli.rs"}},
    };
    for (const auto& c : cases) {
        Corpus corpus(c.files);
        Staged staged = stage(corpus);
        EXPECT_EQ(error_lines(staged.report), std::vector<std::string>{}) << c.files.begin()->second;
        EXPECT_EQ(module_lines(staged.facts), c.modules) << c.files.begin()->second;
    }
}

// With every file declared by another, root finding fails with an unprefixed error. In WalkErrors,
// lib.rs served as the root and such a pair was only omitted.
TEST(ScanModuleFiles, FilesThatOnlyDeclareEachOtherLeaveNoRoot) {
    Corpus corpus(Files{{"src/a.rs", "#[path = \"b.rs\"] mod b;\n"}, {"src/b.rs", "#[path = \"a.rs\"] mod a;\n"}});
    EXPECT_EQ(error_lines(corpus.scan()), std::vector<std::string>{"cyclic source module graph has no root"});
}

// nested_inline(2) gives mod m {mod m {}}: each level opens one module, and all closing braces
// follow.
std::string nested_inline(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "mod m {";
    return text + std::string(static_cast<std::size_t>(levels), '}') + "\n";
}

// The reference pass accepts 128 inline levels in one file and refuses 129, reporting with the
// same file prefix as its other errors.
TEST(ScanModuleFiles, InlineNestingLimitOfTheReferencePass) {
    Corpus accepted({{"src/lib.rs", nested_inline(128)}});
    report::Report report = accepted.scan();
    EXPECT_EQ(error_lines(report), std::vector<std::string>{});

    Corpus refused({{"src/lib.rs", nested_inline(129)}});
    EXPECT_EQ(error_lines(refused.scan()), std::vector<std::string>{"src/lib.rs: module nesting limit exceeded"});
}

}  // namespace
}  // namespace varkle::scan_test
