// The Rust scan does its per-module and per-record work on every core: the report must not depend on the number
// of threads, nor on the order in which the work ran.

#include <gtest/gtest.h>

#include <string>

#include "json/writer.hpp"
#include "parallel/ordered_map.hpp"
#include "report/json_report.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

// Many modules alike, so that every family of rules has work in each of them and the callable pass records
// errors between callables: owner errors, local declarations in bodies, nested functions.
Files corpus_files() {
    Files files;
    std::string lib;
    for (int i = 0; i < 24; ++i) {
        const std::string n = std::to_string(i);
        lib += "mod m" + n + ";\n";
        files["src/m" + n + ".rs"] =
            "pub struct Point" + n + " { x: i32, y: i32, z: i32, name: String, note: Option<u8> }\n"
            "pub enum Shape" + n + " { A, B, C }\n"
            "impl Point" + n + " {\n"
            "    pub fn x(&self) -> i32 { self.x }\n"
            "    pub fn area(&self, s: &Shape" + n + ") -> i32 {\n"
            "        // one comment line\n"
            "        match s { Shape" + n + "::A => 1, Shape" + n + "::B => 2, Shape" + n + "::C => 3 }\n"
            "    }\n"
            "    pub fn other(&self, s: &Shape" + n + ") -> i32 {\n"
            "        match s { Shape" + n + "::A => self.x, Shape" + n + "::B => self.y, Shape" + n + "::C => 0 }\n"
            "    }\n"
            "}\n"
            "impl super::nowhere::Gone {\n"
            "    fn lost(a: u8, b: u16) -> u8 { fn inner() -> u8 { 1 } a + inner() }\n"
            "}\n"
            "pub fn odd(x: i32) { struct Local; let _ = x; }\n"
            "pub fn build(x: i32, y: i32, z: i32, name: String) -> i32 {\n"
            "    let total = x + y * " + n + " + z;\n"
            "    if total > 10 { return total - name.len() as i32; }\n"
            "    total * 2 + name.len() as i32\n"
            "}\n";
    }
    files["src/lib.rs"] = lib;
    return files;
}

std::string report_on(const Corpus& corpus, std::size_t threads) {
    parallel::set_thread_limit(threads);
    report::Report report = corpus.scan();
    parallel::set_thread_limit(0);
    report.finish();
    return report::json_document(report);
}

TEST(RustScanOnEveryCore, ReportIsTheSameOnOneThreadAndOnMany) {
    const Corpus corpus(corpus_files());
    const std::string one = report_on(corpus, 1);
    // Every family had something to record, errors among them.
    for (const char* rule : {"rust.function_lines", "rust.primitive_slots", "rust.data_class", "rust.comment_share",
                             "rust.data_clumps", "rust.duplicate_functions", "rust.repeated_dispatch"})
        EXPECT_NE(one.find(std::string("\"") + rule + "\""), std::string::npos) << rule;
    EXPECT_NE(one.find("unsupported local declaration/verbatim syntax in "), std::string::npos);
    for (std::size_t threads : {2, 8}) EXPECT_EQ(report_on(corpus, threads), one) << threads << " threads";
}

}  // namespace
}  // namespace varkle::scan_test
