// The module tree of every root and the import bindings of each module.

#include <gtest/gtest.h>

#include "rust/parser.hpp"
#include "scan/graph/imports.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

// Stages corpora and checks the module tree each root produces. Modules are keyed by root file,
// then module path, and each records its source file and its import bindings. The tests also cover
// the errors that stop a root's walk and the nesting limits. joined and binding_lines flatten an
// import map into "name = comma-separated path" lines in the map's order. The Bindings test calls
// bindings directly on a parsed file's items, without staging.
std::string joined(const scan::ImportPath& path) {
    std::string text;
    for (const auto& segment : path) text += (text.empty() ? "" : ",") + segment;
    return text;
}

std::vector<std::string> binding_lines(const scan::Imports& imports) {
    std::vector<std::string> lines;
    for (const auto& [name, path] : imports) lines.push_back(name + " = " + joined(path));
    return lines;
}

// lib.rs holds a file module scan, which holds a file module graph, and an inline module util
// containing inline text. Inline modules keep lib.rs as their path. The count is each module's mod
// declarations in the outline: two for the root.
TEST(ScanModuleTree, WalksEveryModuleWithItsRootPathAndBindings) {
    Corpus corpus(Files{{"src/lib.rs",
                    "mod scan;\nmod util { pub mod text {} }\nuse std::collections::{BTreeMap, self};\n"
                    "use crate::scan::*;\nuse std::fmt::Write as _;\nuse scan::Model as ScanModel;\n"},
                   {"src/scan.rs", "mod graph;\npub struct Model;\n"},
                   {"src/scan/graph.rs", "use super::Model;\n"}});
    Staged staged = stage(corpus);
    EXPECT_EQ(error_lines(staged.report), std::vector<std::string>{});
    std::vector<std::string> modules;
    // modules iterates in key order, so util and its child come after scan::graph.
    for (const auto& [key, module] : staged.facts.modules) {
        modules.push_back(key + " | " + module.root + " | " + module.path + " | " +
                          std::to_string(staged.parsed.at(module.path)
                                             .outline.modules[staged.graph.outlines.at(key)]
                                             .declarations.size()) +
                          " mod items");
    }
    EXPECT_EQ(modules, (std::vector<std::string>{
                           "src/lib.rs | src/lib.rs | src/lib.rs | 2 mod items",
                           "src/lib.rs::scan | src/lib.rs | src/scan.rs | 1 mod items",
                           "src/lib.rs::scan::graph | src/lib.rs | src/scan/graph.rs | 0 mod items",
                           "src/lib.rs::util | src/lib.rs | src/lib.rs | 1 mod items",
                           "src/lib.rs::util::text | src/lib.rs | src/lib.rs | 0 mod items",
                       }));
    // A glob is named *N, where in each case shown N is the number of bindings made before it:
    // BTreeMap and collections precede crate::scan::*, giving *2. The underscore import binds
    // nothing, and a braced self binds the parent's last segment. Paths stay unresolved, so crate,
    // super and scan remain first segments.
    EXPECT_EQ(binding_lines(staged.facts.modules.at("src/lib.rs").imports),
              (std::vector<std::string>{"*2 = crate,scan", "BTreeMap = std,collections,BTreeMap",
                                        "ScanModel = scan,Model", "collections = std,collections"}));
    EXPECT_EQ(binding_lines(staged.facts.modules.at("src/lib.rs::scan::graph").imports),
              std::vector<std::string>{"Model = super,Model"});
    // util has no use items of its own, and the root's bindings do not carry into it.
    EXPECT_TRUE(staged.facts.modules.at("src/lib.rs::util").imports.empty());
}

// bindings takes a parsed file and a list of item nodes and returns the map or an error text. A
// name bound twice fails even within one brace group. A renamed self binds the new name to the
// parent path. A leading :: is dropped and cfg attributes are ignored. Uses inside a function body
// or an inline module add nothing here.
TEST(ScanModuleTree, Bindings) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"use a::X; use b::X;", {"error: ambiguous import binding: X"}},
        {"use a::b; use c::d; use std::fmt::Write as _; use e::*; use f::*;",
         {"*2 = e", "*3 = f", "b = a,b", "d = c,d"}},
        {"use a::{self};", {"a = a"}},
        {"use a::b::{self as c};", {"c = a,b"}},
        {"use {self};", {"error: invalid self import"}},
        {"pub use ::x::Y as Z; #[cfg(test)] use q::{r::{s, t as u}, *};", {"*3 = q", "Z = x,Y", "s = q,r,s", "u = q,r,t"}},
        {"fn f() { use a::B; } mod inner { use c::D; }", {}},
        {"use a::{b, b};", {"error: ambiguous import binding: b"}},
    };
    for (const auto& [text, expected] : cases) {
        rust::ParseResult parsed = rust::parse_file(text);
        ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error().message;
        auto imports = scan::bindings(*parsed.file(), parsed.file()->root().all(rust::Role::Item));
        EXPECT_EQ(imports.ok() ? binding_lines(*imports) : std::vector<std::string>{"error: " + imports.error()},
                  expected)
            << text;
    }
}

// Each inline module's bindings are collected separately, and a use inside a function body belongs
// to neither module.
TEST(ScanModuleTree, InlineModulesKeepTheirOwnBindings) {
    Corpus corpus(Files{{"src/lib.rs", "use a::B;\nmod inner { use c::D; fn f() { use e::F; } }\n"}});
    Staged staged = stage(corpus);
    EXPECT_EQ(binding_lines(staged.facts.modules.at("src/lib.rs").imports), std::vector<std::string>{"B = a,B"});
    EXPECT_EQ(binding_lines(staged.facts.modules.at("src/lib.rs::inner").imports), std::vector<std::string>{"D = c,D"});
}

struct WalkCase {
    Files files;
    std::vector<std::string> errors;
};

// Walk errors carry no file prefix and leave no measurements. After a failure, files the stopped
// walk never reached raise the coverage error, like b.rs in the first case. Two cfg-gated
// declarations of one module are ambiguous, a path loop reached from a root is cyclic, and files
// that reach only each other are omitted. The last case runs lib.rs before main.rs.
TEST(ScanModuleTree, WalkErrors) {
    const WalkCase cases[] = {
        // The failing module and everything after it in this root's walk are missing, hence the coverage error.
        {{{"src/lib.rs", "mod a;\nmod b;\n"}, {"src/a.rs", "use x::X;\nuse y::X;\n"}, {"src/b.rs", ""}},
         {"ambiguous import binding: X", "unreachable/cyclic module source omitted from traversal"}},
        {{{"src/lib.rs", "#[cfg(unix)]\nmod imp;\n#[cfg(windows)]\nmod imp;\n"}, {"src/imp.rs", ""}},
         {"ambiguous authored module: src/lib.rs::imp; active-cfg analysis is not implemented"}},
        {{{"src/main.rs", "mod a;\n"}, {"src/a.rs", "#[path = \"b.rs\"] mod b;\n"}, {"src/b.rs", "#[path = \"a.rs\"] mod a;\n"}},
         {"cyclic module source: src/a.rs"}},
        {{{"src/lib.rs", ""}, {"src/x.rs", "#[path = \"y.rs\"] mod y;\n"}, {"src/y.rs", "#[path = \"x.rs\"] mod x;\n"}},
         {"unreachable/cyclic module source omitted from traversal"}},
        // Each root's walk stops on its own, in root order.
        {{{"src/main.rs", "use a::X;\nuse b::X;\n"}, {"src/lib.rs", "use {self};\n"}},
         {"invalid self import", "ambiguous import binding: X", "unreachable/cyclic module source omitted from traversal"}},
    };
    for (const auto& c : cases) {
        Corpus corpus(c.files);
        report::Report report = corpus.scan();
        EXPECT_EQ(error_lines(report), c.errors) << c.files.begin()->second;
        EXPECT_TRUE(report.measurements.empty());
    }
}

// common.rs is walked under both roots with a different module key each time, so its struct
// becomes two type facts and no cycle or coverage error arises.
TEST(ScanModuleTree, OneFileUnderTwoModulesIsCoveredOnce) {
    Corpus corpus(Files{{"src/lib.rs", "#[path = \"common.rs\"] mod c;\n"},
                   {"src/main.rs", "#[path = \"common.rs\"] mod shared;\n"},
                   {"src/common.rs", "pub struct S;\n"}});
    Staged staged = stage(corpus);
    EXPECT_EQ(error_lines(staged.report), std::vector<std::string>{});
    EXPECT_EQ(staged.facts.modules.at("src/lib.rs::c").path, "src/common.rs");
    EXPECT_EQ(staged.facts.modules.at("src/main.rs::shared").path, "src/common.rs");
    EXPECT_EQ(staged.facts.types.count("src/lib.rs::c::S") + staged.facts.types.count("src/main.rs::shared::S"), 2u);
}

// A chain of file modules below src/lib.rs: each file names the next through a path attribute.
Files file_chain(int length) {
    // lib.rs names src/f1.rs, each fN.rs names the next, and the last is empty, so file fN sits N
    // levels below the root: file_chain(3) gives lib.rs plus f1.rs to f3.rs.
    Files files{{"src/lib.rs", "#[path = \"f1.rs\"] mod m;\n"}};
    for (int i = 1; i <= length; ++i) {
        files["src/f" + std::to_string(i) + ".rs"] =
            i == length ? "" : "#[path = \"f" + std::to_string(i + 1) + ".rs\"] mod m;\n";
    }
    return files;
}

// `inline` inline levels in src/lib.rs, a file module at the bottom, and `below` inline levels in that file.
Files mixed_chain(int inline_levels, int below) {
    // Each inline level adds "mod m {" and "}" to lib.rs and m/ to the directory, because a mod
    // inside inline modules is looked up under their names. mixed_chain(2, 1) writes mod m {mod m
    // {mod f;}} and src/m/m/f.rs holding mod n {}.
    std::string open, close, directory = "src/";
    for (int i = 0; i < inline_levels; ++i) {
        open += "mod m {";
        close += "}";
        directory += "m/";
    }
    std::string bottom;
    for (int i = 0; i < below; ++i) bottom += "mod n {";
    bottom += std::string(static_cast<std::size_t>(below), '}');
    return {{"src/lib.rs", open + "mod f;" + close + "\n"}, {directory + "f.rs", bottom + "\n"}};
}

// A chain of 127 files passes and one of 128 fails, with the coverage error added as in
// WalkErrors. The mixed failure raises only the limit error.
TEST(ScanModuleTree, NestingLimits) {
    EXPECT_EQ(error_lines(Corpus(file_chain(127)).scan()), std::vector<std::string>{});
    EXPECT_EQ(error_lines(Corpus(file_chain(128)).scan()),
              (std::vector<std::string>{"module nesting limit exceeded",
                                        "unreachable/cyclic module source omitted from traversal"}));
    // 100 inline levels, the file module, then 27 or 28 inline levels: 128 and 129 below the root.
    EXPECT_EQ(error_lines(Corpus(mixed_chain(100, 27)).scan()), std::vector<std::string>{});
    EXPECT_EQ(error_lines(Corpus(mixed_chain(100, 28)).scan()),
              std::vector<std::string>{"module nesting limit exceeded"});
}

}  // namespace
}  // namespace varkle::scan_test
