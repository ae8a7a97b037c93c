// `varkle check` with the built-in source collectors over small trees: the whole measurement objects of the
// navigation, foreign-access, dependency-contract and primitive-slot rules as the JSON report writes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

using testing::json_text;
using testing::TempDir;

// The rules these collectors serve; the Rust pack's primitive-slot rule is a source rule of its scanner.
bool source_rule(const std::string& rule) {
    // Tested before the suffix loop, which would otherwise keep this name through its
    // .primitive_slots suffix; hence neither Rust expectation lists a primitive-slot measurement,
    // though the Rust trees declare u8, u32 and usize fields.
    if (rule == "rust.primitive_slots") return false;
    // Any pack prefix passes: python.navigation_chains is kept, while python.function_crap matches
    // no suffix and is dropped.
    for (const char* suffix : {".navigation_chains", ".foreign_accesses", ".dependency_contract", ".primitive_slots"})
        if (rule.ends_with(suffix)) return true;
    return false;
}

// Runs check in JSON under a shipped policy and returns the kept measurements in report order, so
// the expected vectors pin that order as well. A non-empty errors array fails the test with
// standard error attached, but the measurements are still compared.
std::vector<std::string> source_measurements(const TempDir& tree, const std::string& policy) {
    testing::init_git_work_tree(tree.path());
    const auto run = testing::run_varkle(
        {"check", "--path", tree.path(), "--policy", testing::source_path("policies/" + policy), "--format", "json"});
    EXPECT_EQ(testing::json_member(run.out, "errors"), "[]") << run.err;
    // Raw bytes of each measurement as written, so key order and escapes are compared too.
    const std::string measurements = testing::json_member(run.out, "measurements");
    std::vector<std::string> lines;
    // Walks the array by index and stops at the first index for which json_element yields an empty
    // string, taken as past the last measurement.
    for (std::size_t i = 0;; ++i) {
        std::string m = testing::json_element(measurements, i);
        if (m.empty()) break;
        // The element is parsed only to read rule_id; the unparsed text is what gets kept.
        if (source_rule(json_text(testing::json_document(m).find("rule_id")))) lines.push_back(std::move(m));
    }
    return lines;
}

TEST(SourceCollectorsCli, PythonTree) {
    TempDir tree;
    tree.write("app.py",
               "class Item:\n    name: str\n    count: int\n    tags: list[str]\n\n"
               "    def total(self):\n        s = 'ü'; return self.a.b + other._cache\n");
    EXPECT_EQ(
        source_measurements(tree, "python-v1.json"),
        (std::vector<std::string>{
            R"({"rule_id":"python.primitive_slots","symbol":"app.py::Item","location":{"path":"app.py","line":1,"column":1},)"
            R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":{"raw_slots":2,"total_slots":3},"matched":false},)"
            R"("evidence":{"provider_evidence":{"collector":"authored_primitive_annotations_v1","language":"python",)"
            R"("scope":"annotated class slots"},"provider_ref":0}})",
            R"({"rule_id":"python.foreign_accesses","symbol":"app.py::foreign-member-accesses","location":{"path":"app.py","line":7,"column":30},)"
            R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":{"foreign_accesses":2,"total_accesses":3},"matched":false},)"
            R"("evidence":{"provider_evidence":{"collector":"source_member_ownership_v1","owned_receivers":["self","cls","this","Self","super"]},"provider_ref":3}})",
            R"({"rule_id":"python.dependency_contract","symbol":"app.py::foreign-private-accesses","location":{"path":"app.py","line":7,"column":36},)"
            R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":1,"matched":true},)"
            R"("evidence":{"provider_evidence":{"collector":"source_private_member_access_v1","contract":"language_private_naming_or_syntax"},"provider_ref":4}})",
            R"({"rule_id":"python.navigation_chains","symbol":"app.py::navigation@7","location":{"path":"app.py","line":7,"column":25},)"
            R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":2,"matched":false},)"
            R"("evidence":{"provider_evidence":{"collector":"source_navigation_chain_v1","expression":"self.a.b"},"provider_ref":5}})",
            R"({"rule_id":"python.navigation_chains","symbol":"app.py::navigation@7","location":{"path":"app.py","line":7,"column":36},)"
            R"("related_symbols":[],"related_locations":[],"evaluation":{"observed":1,"matched":false},)"
            R"("evidence":{"provider_evidence":{"collector":"source_navigation_chain_v1","expression":"other._cache"},"provider_ref":5}})",
        }));
}

TEST(SourceCollectorsCli, RustTreePrivateFieldsAcrossClasses) {
    TempDir tree;
    tree.write("Cargo.toml", "[package]\nname = \"shop\"\nversion = \"0.1.0\"\n");
    tree.write("src/book.rs",
               "pub struct OrderBook {\n    levels: Vec<u32>,\n    pub name: String,\n}\n"
               "pub struct IOHandler(u8);\nstruct Peer { pub id: u8, slot: u8 }\n");
    tree.write("src/lib.rs",
               "mod book;\nfn depth(order_book: &book::OrderBook) -> usize {\n"
               "    order_book.levels.len() + order_book.levels.len()\n}\n"
               "impl book::OrderBook {\n    fn own(&self) -> usize { self.levels.len() }\n}\n");
    // The j delimiter is needed because the expected text holds len() followed by a quote, which
    // would end an R"( raw string.
    EXPECT_EQ(
        source_measurements(tree, "rust-v1.json"),
        (std::vector<std::string>{
            R"j({"rule_id":"rust.foreign_accesses","symbol":"src/lib.rs::foreign-member-accesses","location":{"path":"src/lib.rs","line":3,"column":5},)j"
            R"j("related_symbols":[],"related_locations":[],"evaluation":{"observed":{"foreign_accesses":5,"total_accesses":6},"matched":true},)j"
            R"j("evidence":{"provider_evidence":{"collector":"source_member_ownership_v1","owned_receivers":["self","cls","this","Self","super"]},"provider_ref":3}})j",
            R"j({"rule_id":"rust.dependency_contract","symbol":"src/lib.rs::foreign-private-field-accesses","location":{"path":"src/lib.rs","line":3,"column":5},)j"
            R"j("related_symbols":[],"related_locations":[],"evaluation":{"observed":2,"matched":true},)j"
            R"j("evidence":{"provider_evidence":{"collector":"rust_private_field_name_access_v1","private_owner_fields":[["order_book","levels"],["peer","slot"]],)j"
            R"j("scope":"dotted access whose receiver name matches the snake-case private-field owner"},"provider_ref":4}})j",
            R"j({"rule_id":"rust.navigation_chains","symbol":"src/lib.rs::navigation@3","location":{"path":"src/lib.rs","line":3,"column":5},)j"
            R"j("related_symbols":[],"related_locations":[],"evaluation":{"observed":2,"matched":false},)j"
            R"j("evidence":{"provider_evidence":{"collector":"source_navigation_chain_v1","expression":"order_book.levels.len()"},"provider_ref":5}})j",
            R"j({"rule_id":"rust.navigation_chains","symbol":"src/lib.rs::navigation@3","location":{"path":"src/lib.rs","line":3,"column":31},)j"
            R"j("related_symbols":[],"related_locations":[],"evaluation":{"observed":2,"matched":false},)j"
            R"j("evidence":{"provider_evidence":{"collector":"source_navigation_chain_v1","expression":"order_book.levels.len()"},"provider_ref":5}})j",
            R"j({"rule_id":"rust.navigation_chains","symbol":"src/lib.rs::navigation@6","location":{"path":"src/lib.rs","line":6,"column":30},)j"
            R"j("related_symbols":[],"related_locations":[],"evaluation":{"observed":2,"matched":false},)j"
            R"j("evidence":{"provider_evidence":{"collector":"source_navigation_chain_v1","expression":"self.levels.len()"},"provider_ref":5}})j",
        }));
}

TEST(SourceCollectorsCli, RustGetterCallsNamedLikeTheFieldAreNotAccesses) {
    TempDir tree;
    tree.write("Cargo.toml", "[package]\nname = \"spans\"\nversion = \"0.1.0\"\n");
    tree.write("src/lib.rs",
               "pub struct Span {\n    start: usize,\n}\n"
               "impl Span {\n    pub fn start(&self) -> usize { self.start }\n}\n"
               "pub fn f(span: &Span) -> usize {\n    span.start() + span.start ()\n}\n"
               "pub fn g(span: &Span) -> usize {\n    span.start\n}\n");
    // Selects by a prefix of the raw text, which works because rule_id is the first key written in
    // each measurement.
    std::vector<std::string> contract;
    for (std::string& measurement : source_measurements(tree, "rust-v1.json"))
        if (measurement.starts_with(R"({"rule_id":"rust.dependency_contract")"))
            contract.push_back(std::move(measurement));
    EXPECT_EQ(
        contract,
        (std::vector<std::string>{
            R"j({"rule_id":"rust.dependency_contract","symbol":"src/lib.rs::foreign-private-field-accesses","location":{"path":"src/lib.rs","line":11,"column":5},)j"
            R"j("related_symbols":[],"related_locations":[],"evaluation":{"observed":1,"matched":true},)j"
            R"j("evidence":{"provider_evidence":{"collector":"rust_private_field_name_access_v1","private_owner_fields":[["span","start"]],)j"
            R"j("scope":"dotted access whose receiver name matches the snake-case private-field owner"},"provider_ref":2}})j",
        }));
}

}  // namespace
}  // namespace varkle
