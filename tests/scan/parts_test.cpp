// The scan, the collectors' source model and the declarations of suppressions read the same from a file parsed
// a part at a time as from its whole tree; the size of a part is lowered here to one item to show it.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collectors/model/rust_model.hpp"
#include "report/json_report.hpp"
#include "rust/parser.hpp"
#include "scan/scan_fixture.hpp"
#include "suppressions/rust_declarations.hpp"

namespace varkle::scan_test {
namespace {

// Inner attributes; `use` trees whose globs are numbered across items; nested inline modules; impls of a type
// declared in a later item and inside a module; macros; nested functions.
const char* const kLib =
    "#![allow(dead_code)]\n"
    "//! The crate.\n"
    "use std::collections::*;\n"
    "use std::{fmt::{self, Display}, io::Read as _};\n"
    "use self::outer::inner::*;\n"
    "mod shapes;\n"
    "impl Grid { pub fn new() -> Self { Grid { cells: vec![0; 4], width: 2 } } }\n"
    "/// A grid.\n"
    "pub struct Grid { cells: Vec<u8>, width: usize }\n"
    "pub enum Cell { Empty, Full(u8), Marked { by: u32 } }\n"
    "pub mod outer {\n"
    "    use super::Grid;\n"
    "    pub mod inner {\n"
    "        pub trait Area { fn area(&self) -> usize; fn half(&self) -> usize { self.area() / 2 } }\n"
    "        impl Area for super::super::Grid { fn area(&self) -> usize { self.cells.len() } }\n"
    "    }\n"
    "    pub fn make() -> Grid { fn helper() -> usize { 3 } let _ = helper(); Grid::new() }\n"
    "}\n"
    "macro_rules! twice { ($x:expr) => { $x * 2 }; }\n"
    "impl Grid {\n"
    "    pub fn weight(&self, factor: u32) -> u32 {\n"
    "        match self.width { 0 => 0, w => twice!(w as u32) * factor + 1_000u32 }\n"
    "    }\n"
    "}\n"
    "type Cells = Vec<Cell>;\n"
    "pub fn free(a: u8, b: u8, c: u8) -> u8 { if a > b { a } else { b + c } }\n";

const char* const kShapes =
    "pub struct Square { side: u32 }\n"
    "impl Square { pub fn area(&self) -> u32 { self.side * self.side } }\n";

struct Seen {
    std::string report;
    std::string model;
    std::vector<suppressions::DeclarationSpan> declarations;
    std::set<std::uint64_t> skip_lines;
};

std::string model_text(const Result<collectors::model::SourceModel>& model) {
    if (!model.ok()) return model.error();
    std::string out;
    for (const auto& f : model->functions)
        out += f.symbol + " " + std::to_string(f.location.line) + ":" + std::to_string(f.location.column) + " `" +
               std::string(f.source()) + "`\n";
    for (const auto& c : model->classes) {
        out += c.symbol + ":";
        for (std::size_t m : c.methods) out += " " + std::to_string(m);
        out += "\n";
    }
    return out;
}

Seen seen(const std::string& lib, std::uint32_t part_tokens) {
    rust::set_part_tokens(part_tokens);
    Seen out;
    Corpus corpus(Files{{"src/lib.rs", lib}, {"src/shapes.rs", kShapes}});
    out.report = report::json_document(corpus.scan());
    out.model = model_text(collectors::model::rust_source_model(corpus.input()));
    // The model from the scan's own parses, as a check makes it.
    collectors::model::RustFileModels shares(corpus.input());
    scan::TreeHook hook;
    hook.part = [&](std::size_t index, const rust::File& part) { shares.add_part(index, part); };
    hook.end = [&](std::size_t index, const std::optional<rust::ParseError>& error) { shares.end(index, error); };
    report::Report report;
    (void)scan::parse_sources(corpus.input(), report, hook);
    EXPECT_EQ(model_text(shares.merge()), out.model);
    suppressions::collect_rust_declarations(lib, out.declarations, out.skip_lines);
    rust::set_part_tokens(rust::kPartTokens);
    return out;
}

void expect_same(const Seen& parts, const Seen& whole) {
    EXPECT_EQ(parts.report, whole.report);
    EXPECT_EQ(parts.model, whole.model);
    EXPECT_EQ(parts.declarations, whole.declarations);
    EXPECT_EQ(parts.skip_lines, whole.skip_lines);
}

TEST(ScanParts, SameFactsFromPartsAsFromTheWholeTree) {
    const Seen whole = seen(kLib, rust::kPartTokens);
    EXPECT_NE(whole.report.find("rust.function_arguments"), std::string::npos);
    EXPECT_NE(whole.model.find("Grid.weight"), std::string::npos);
    EXPECT_EQ(whole.declarations.size(), 12u);
    expect_same(seen(kLib, 1), whole);
    expect_same(seen(kLib, 40), whole);
}

// What ends a pass in a later item ends it the same way: an ambiguous import, an unsupported item, a module
// file that is missing, and a parse error (the file then has no facts, no model and no declarations).
TEST(ScanParts, LateFailuresAreTheWholeTreesFailures) {
    struct Case {
        std::string lib;
        const char* error;
    };
    const Case cases[] = {
        {std::string(kLib) + "use std::fmt::Display;\n", "ambiguous import binding: Display"},
        {std::string(kLib) + "macro m() {}\nstruct Late;\n", "unsupported item syntax in src/lib.rs"},
        {std::string(kLib) + "mod missing;\n", "missing"},
        {std::string(kLib) + "fn late( {}\n", "parse error in src/lib.rs"},
    };
    for (const Case& c : cases) {
        const Seen whole = seen(c.lib, rust::kPartTokens);
        EXPECT_NE(whole.report.find(c.error), std::string::npos) << c.error;
        expect_same(seen(c.lib, 1), whole);
    }
    const Seen broken = seen(cases[3].lib, 1);
    EXPECT_NE(broken.report.find("parse error in src/lib.rs"), std::string::npos);
    EXPECT_EQ(broken.model.rfind("collector parse error in src/lib.rs", 0), 0u) << broken.model;
    EXPECT_TRUE(broken.declarations.empty());
    EXPECT_TRUE(broken.skip_lines.empty());
}

}  // namespace
}  // namespace varkle::scan_test
