// The scan, the source model and the declarations of suppressions read the same facts whether long lists of
// literal array elements are kept compact or not; the size at which they are is lowered here to show it.

#include <gtest/gtest.h>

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

// Every array literal here has three to six elements: in items, in a struct expression, in a local
// let, in a nested function and in an indexed expression. A threshold of 2 therefore changes how
// each one is kept.
const char* const kLib =
    "pub const TABLE: [u16; 6] = [3, 1, 4, 1, 5, 9];\n"
    "static FLAGS: [bool; 3] = [true, false, true];\n"
    "pub struct Grid { cells: [u8; 4] }\n"
    "impl Grid {\n"
    "    pub fn new() -> Self { Grid { cells: [0, 1, 2, 3] } }\n"
    "    pub fn weight(&self) -> u32 {\n"
    "        let weights = [10, -20, 30, -40];\n"
    "        fn helper() -> [u8; 3] { [7, 8, 9] }\n"
    "        self.cells.iter().zip(weights.iter()).map(|(c, w)| *c as u32 * w).sum::<u32>() + helper()[0] as u32\n"
    "    }\n"
    "    pub fn pick(&self, i: usize) -> &'static str { [\"a\", \"b\", \"c\"][i % 3] }\n"
    "}\n";

struct Seen {
    std::string report;
    std::vector<std::string> functions;
    std::vector<suppressions::DeclarationSpan> declarations;
    std::set<std::uint64_t> skip_lines;
};

// The threshold is set through a free function with no object, so it holds for the whole process;
// it goes back to rust::kCompactLiteralElements before returning so later tests start from the
// default.
Seen seen(std::uint32_t compact_from) {
    rust::set_compact_literal_threshold(compact_from);
    Seen out;
    Corpus corpus(Files{{"src/lib.rs", kLib}});
    out.report = report::json_document(corpus.scan());
    auto model = collectors::model::rust_source_model(corpus.input());
    // A model that fails to build leaves functions empty, and the size check on the plain run then
    // catches that.
    if (model.ok())
        for (const auto& f : model->functions)
            out.functions.push_back(f.symbol + " " + std::to_string(f.location.line) + ":" +
                                    std::to_string(f.location.column) + " " + std::string(f.body() ? "body" : ""));
    // Declarations are collected from the raw text, with no corpus, into the two output
    // containers.
    suppressions::collect_rust_declarations(kLib, out.declarations, out.skip_lines);
    rust::set_compact_literal_threshold(rust::kCompactLiteralElements);
    return out;
}

TEST(ScanCompactElements, SameFactsWhetherCompactOrNot) {
    const Seen plain = seen(rust::kCompactLiteralElements);
    const Seen compact = seen(2);
    EXPECT_EQ(compact.report, plain.report);
    EXPECT_EQ(compact.functions, plain.functions);
    // The four are Grid's three methods and the helper nested in weight.
    EXPECT_EQ(plain.functions.size(), 4u);
    EXPECT_EQ(compact.declarations, plain.declarations);
    EXPECT_EQ(plain.declarations.size(), 5u);
    EXPECT_EQ(compact.skip_lines, plain.skip_lines);
}

}  // namespace
}  // namespace varkle::scan_test
