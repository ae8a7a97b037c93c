// Declaration facts, their metrics, and the per-type metrics.

#include <gtest/gtest.h>

#include "scan/extract/types.hpp"
#include "scan/location.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

// Scans one Rust source through the Corpus fixture and checks three things: the measurement lines
// recorded per declaration and per type, the type, slot and alias facts left by staging, and how a
// failing declaration ends the scan. Declaration measurements come in module order and then source
// order, and the per-type metrics follow once every declaration is recorded, ordered by type key.
// DECLARATION_RULES limits measurement_lines to the five rules checked here. The last test fills
// function facts by hand and calls record_type_metrics directly, so its sums come only from the
// numbers it sets.
const std::vector<std::string> DECLARATION_RULES = {"rust.type_fields", "rust.enum_variants", "rust.trait_functions",
                                                    "rust.type_functions", "rust.type_function_lines"};

// The source puts items of many kinds side by side: a nested module, tuple, named and unit
// structs, enum variants of each shape, an empty enum, a trait holding functions beside a
// constant, an associated type and a macro call, a union, and items that are neither types nor
// traits. A comment and the named-field struct's name hold multi-byte characters.
const char* const LIB =
    "mod inner {\n"
    "    pub struct S;\n"
    "}\n"
    "pub struct Pair(u32, String);\n"
    "/*\xC3\xA9*/ struct N\xC3\xBC { a: u32, pub b: Vec<String> }\n"
    "pub enum E { A(u8, u8), B { x: u8, y: u8, z: u8, w: u8, v: u8 }, C }\n"
    "pub enum Empty {}\n"
    "pub trait T { fn a(); fn b(&self); fn c(&self) {} const K: u8; type X; m!(); }\n"
    "union U { a: u32 }\n"
    "const C: u8 = 0;\n"
    "static ST: u8 = 0;\n"
    "macro_rules! m { () => {} }\n"
    "m!();\n"
    "type Alias = Vec<u8>;\n"
    "impl Pair { fn f(&self) {} }\n"
    "extern \"C\" { fn g(); }\n";

// Worked column: before the named-field struct's name the comment and space are six characters but
// more bytes, and "struct " adds seven, so the name starts at column 14. inner::S is declared
// first in the source but measured after every top-level declaration because its module comes
// later. The trait counts only its three fn items, not K, X or the macro call. Pair's one-line
// method gives it 1 function but 0 lines.
TEST(ScanDeclarations, MeasurementsInModuleAndSourceOrder) {
    Corpus corpus(Files{{"src/lib.rs", LIB}});
    report::Report report = corpus.scan();
    EXPECT_EQ(error_lines(report), std::vector<std::string>{});
    // Columns count characters: the two-byte letters before and in the name count once each.
    EXPECT_EQ(measurement_lines(report, DECLARATION_RULES), (std::vector<std::string>{
        "rust.type_fields src/lib.rs::Pair src/lib.rs:4:12 2",
        "rust.type_fields src/lib.rs::N\xC3\xBC src/lib.rs:5:14 2",
        "rust.enum_variants src/lib.rs::E src/lib.rs:6:10 3",
        "rust.type_fields src/lib.rs::E::A src/lib.rs:6:14 2",
        "rust.type_fields src/lib.rs::E::B src/lib.rs:6:25 5",
        "rust.type_fields src/lib.rs::E::C src/lib.rs:6:66 0",
        "rust.enum_variants src/lib.rs::Empty src/lib.rs:7:10 0",
        "rust.trait_functions src/lib.rs::T src/lib.rs:8:11 3",
        "rust.type_fields src/lib.rs::inner::S src/lib.rs:2:16 0",
        // Per-type metrics, in type-key order, after every declaration.
        "rust.type_functions src/lib.rs::E src/lib.rs:6:10 0",
        "rust.type_function_lines src/lib.rs::E src/lib.rs:6:10 0",
        "rust.type_functions src/lib.rs::Empty src/lib.rs:7:10 0",
        "rust.type_function_lines src/lib.rs::Empty src/lib.rs:7:10 0",
        "rust.type_functions src/lib.rs::N\xC3\xBC src/lib.rs:5:14 0",
        "rust.type_function_lines src/lib.rs::N\xC3\xBC src/lib.rs:5:14 0",
        "rust.type_functions src/lib.rs::Pair src/lib.rs:4:12 1",
        "rust.type_function_lines src/lib.rs::Pair src/lib.rs:4:12 0",
        "rust.type_functions src/lib.rs::inner::S src/lib.rs:2:16 0",
        "rust.type_function_lines src/lib.rs::inner::S src/lib.rs:2:16 0",
    }));
}

// Renders a slot as symbol, location, the types and raw counts, then each named field with its
// type text in brackets; tuple and unit slots leave the named list empty.
std::string slot_line(const scan::Slots& slots) {
    std::string line = slots.symbol + " " + where(slots.location) + " types=" + std::to_string(slots.types) +
                       " raw=" + std::to_string(slots.raw) + " named:";
    for (const auto& [name, type] : slots.named) line += " " + name + "=[" + type + "]";
    return line;
}

TEST(ScanDeclarations, TypeFactsSlotsAndAliases) {
    Corpus corpus(Files{{"src/lib.rs", LIB}});
    Staged staged = stage(corpus);
    ASSERT_TRUE(staged.declared.ok()) << staged.declared.error();
    const scan::Facts& facts = staged.facts;

    std::vector<std::string> types;
    // A tuple struct's fields are named by position, 0 and 1. The enum's field_count of 5 equals
    // the five fields of its variant B, while the enum's own field list stays empty.
    for (const auto& [key, type] : facts.types) {
        std::string line = key + " " + where(type.location) + (type.is_enum ? " enum" : " struct") +
                           " count=" + std::to_string(type.field_count) + " fields:";
        for (const scan::Field& field : type.fields) line += " " + field.name + (field.optional ? "?" : "");
        line += " variants:";
        for (const auto& variant : type.variants) line += " " + variant;
        types.push_back(line);
    }
    EXPECT_EQ(types, (std::vector<std::string>{
        "src/lib.rs::E src/lib.rs:6:10 enum count=5 fields: variants: A B C",
        "src/lib.rs::Empty src/lib.rs:7:10 enum count=0 fields: variants:",
        "src/lib.rs::N\xC3\xBC src/lib.rs:5:14 struct count=2 fields: a b variants:",
        "src/lib.rs::Pair src/lib.rs:4:12 struct count=2 fields: 0 1 variants:",
        "src/lib.rs::inner::S src/lib.rs:2:16 struct count=0 fields: variants:",
    }));

    // Slots follow the same order as the measurements, with variants after their enum and the
    // inner struct last. Type text keeps its tokens space-separated, as in Vec < String >, and the
    // named-field struct shows raw 1 against 2 types.
    std::vector<std::string> slots;
    for (const auto& s : facts.slots) slots.push_back(slot_line(s));
    EXPECT_EQ(slots, (std::vector<std::string>{
        "src/lib.rs::Pair src/lib.rs:4:12 types=2 raw=2 named:",
        "src/lib.rs::N\xC3\xBC src/lib.rs:5:14 types=2 raw=1 named: a=[u32] b=[Vec < String >]",
        "src/lib.rs::E::A src/lib.rs:6:14 types=2 raw=2 named:",
        "src/lib.rs::E::B src/lib.rs:6:25 types=5 raw=5 named: x=[u8] y=[u8] z=[u8] w=[u8] v=[u8]",
        "src/lib.rs::E::C src/lib.rs:6:66 types=0 raw=0 named:",
        "src/lib.rs::inner::S src/lib.rs:2:16 types=0 raw=0 named:",
    }));

    // Only the type alias becomes an alias fact, its path keeping Vec without the generic
    // argument. The trait and the union land in other_types rather than types, and staging leaves
    // no function facts despite the impl method and the extern function.
    ASSERT_EQ(facts.aliases.size(), 1u);
    const scan::Alias& alias = facts.aliases.at("src/lib.rs::Alias");
    EXPECT_EQ(alias.module, "src/lib.rs");
    EXPECT_EQ(alias.path, (std::optional<scan::ImportPath>{{"Vec"}}));
    EXPECT_EQ(facts.other_types, (std::set<std::string>{"src/lib.rs::T", "src/lib.rs::U"}));
    EXPECT_TRUE(facts.functions.empty());
    // A default NodeRef yields empty syntax text.
    EXPECT_EQ(scan::syntax(scan::NodeRef{}), "");
}

struct FailureCase {
    const char* text;
    std::string error;
    std::vector<std::string> measurements;  // those recorded before the failure
};

// Each case fails at the second declaration of a key. Measurements up to and including that point
// are kept, nothing later is recorded (struct Later, struct C), and no per-type metrics appear.
// When the enum comes first the message also notes pending active-cfg analysis.
TEST(ScanDeclarations, FirstFailingDeclarationEndsTheScan) {
    const FailureCase cases[] = {
        {"struct S;\nenum S { A }\nstruct Later;\n", "ambiguous authored type: src/lib.rs::S",
         {"rust.type_fields src/lib.rs::S src/lib.rs:1:8 0", "rust.enum_variants src/lib.rs::S src/lib.rs:2:6 1",
          "rust.type_fields src/lib.rs::S::A src/lib.rs:2:10 0"}},
        {"enum S {}\nstruct S(u8);\n", "ambiguous authored type: src/lib.rs::S; active-cfg analysis is pending",
         {"rust.enum_variants src/lib.rs::S src/lib.rs:1:6 0", "rust.type_fields src/lib.rs::S src/lib.rs:2:8 1"}},
        {"type A = u8;\nstruct B;\ntype A = u16;\n", "ambiguous type alias: src/lib.rs::A",
         {"rust.type_fields src/lib.rs::B src/lib.rs:2:8 0"}},
        {"struct B;\nmacro m($x:expr) { $x }\nstruct C;\n", "unsupported item syntax in src/lib.rs",
         {"rust.type_fields src/lib.rs::B src/lib.rs:1:8 0"}},
    };
    for (const auto& c : cases) {
        Corpus corpus(Files{{"src/lib.rs", c.text}});
        report::Report report = corpus.scan();
        EXPECT_EQ(error_lines(report), std::vector<std::string>{c.error}) << c.text;
        // The empty rule list returns per-type lines in the last test, so their absence here shows
        // the failed scan skipped those metrics.
        EXPECT_EQ(measurement_lines(report, {}), c.measurements) << c.text;
    }
}

// Duplicate traits, a trait and a struct sharing T, and an alias and an enum sharing S all pass.
// As the failure cases show, only two authored types, or two aliases, under one key conflict.
TEST(ScanDeclarations, NamesSharedByTraitsAliasesAndTypesAreNoConflict) {
    Corpus corpus(Files{{"src/lib.rs", "trait T {}\ntrait T {}\nstruct T;\ntype S = u8;\nenum S {}\n"}});
    report::Report report = corpus.scan();
    EXPECT_EQ(error_lines(report), std::vector<std::string>{});
}

TEST(ScanDeclarations, TypeMetricsCountOwnedFunctionsAndTheirLines) {
    Corpus corpus(Files{{"src/lib.rs", "struct A;\nstruct B;\n"}});
    Staged staged = stage(corpus);
    ASSERT_TRUE(staged.declared.ok());
    scan::Facts& facts = staged.facts;
    // B owns the first two functions, giving 2 functions and 4 + 9 = 13 lines. A owns none and
    // reports zeros. The third function's 100 lines reach no type.
    facts.functions.resize(3);
    facts.functions[0].lines = 4;
    facts.functions[1].lines = 9;
    facts.functions[2].lines = 100;  // owned by nobody
    facts.types.at("src/lib.rs::B").functions = {0, 1};
    // Staging already recorded the declaration measurements, so only the lines appended by
    // record_type_metrics are compared.
    std::size_t before = staged.report.measurements.size();
    scan::record_type_metrics(facts, corpus.input().policy, staged.report);
    std::vector<std::string> lines = measurement_lines(staged.report, {});
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(lines, (std::vector<std::string>{
        "rust.type_functions src/lib.rs::A src/lib.rs:1:8 0",
        "rust.type_function_lines src/lib.rs::A src/lib.rs:1:8 0",
        "rust.type_functions src/lib.rs::B src/lib.rs:2:8 2",
        "rust.type_function_lines src/lib.rs::B src/lib.rs:2:8 13",
    }));
}

}  // namespace
}  // namespace varkle::scan_test
