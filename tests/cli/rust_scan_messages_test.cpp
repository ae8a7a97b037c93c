// The Rust scan through the built program: the report's error texts, the declaration metrics with their
// symbols and character columns, and the token count of the metrics snapshot.

#include <gtest/gtest.h>

#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

using testing::json_field;
using testing::json_located;
using testing::json_member;
using testing::json_text;
using testing::TempDir;

// Unlike the functions test, this Scan keeps no findings.
struct Scan {
    int status = 0;
    std::vector<std::string> errors;
    std::vector<std::string> measurements;  // "rule symbol path:line:column observed"
};

// Every measurement is kept here, not just the size rules; only() narrows them per test.
Scan check(const TempDir& tree, const std::map<std::string, std::string>& environment = {}) {
    testing::init_git_work_tree(tree.path());
    auto run = testing::run_varkle({"check", "--path", tree.path(), "--policy",
                                    testing::source_path("policies/rust-v1.json"), "--format", "json"},
                                   testing::CliOptions{std::nullopt, environment});
    const json::Value document = testing::json_document(run.out);
    Scan scan{run.status, testing::json_texts(document, "errors"), {}};
    for (const auto& m : *json_field(document, "measurements").array_items()) {
        scan.measurements.push_back(json_located(m) + " " + json_text(json_field(m, "evaluation").find("observed")));
    }
    return scan;
}

// Keeps the lines whose rule is one of rules. The trailing space makes the match exact, so
// "rust.type_function" would not match "rust.type_function_lines". The kept lines stay in the
// order of lines, not of rules.
std::vector<std::string> only(const std::vector<std::string>& lines, const std::vector<std::string>& rules) {
    std::vector<std::string> kept;
    for (const auto& line : lines) {
        for (const auto& rule : rules) {
            if (line.rfind(rule + " ", 0) == 0) kept.push_back(line);
        }
    }
    return kept;
}

// Every tree gets a minimal Cargo.toml with a package name before the case's own files.
void crate(const TempDir& tree, const std::map<std::string, std::string>& files) {
    tree.write("Cargo.toml", "[package]\nname = \"fixture\"\n");
    for (const auto& [path, text] : files) tree.write(path, text);
}

struct MessageCase {
    std::map<std::string, std::string> files;
    std::vector<std::string> errors;  // as the report lists them: sorted
};

TEST(RustScanCli, ModuleMessages) {
    // Each case is one crate with the sorted errors it should report. The last case checks that a
    // raw-string path attribute and a file module declared inside an inline module (src/m/n.rs)
    // resolve with no error.
    const MessageCase cases[] = {
        {{{"src/lib.rs", "#[path = \"os.rs\"]\n#[cfg_attr(unix, path = \"unix.rs\")]\nmod os;\n"},
          {"src/os.rs", ""},
          {"src/unix.rs", ""}},
         {"src/lib.rs: conditional module path requires active-cfg analysis"}},
        {{{"src/lib.rs", "mod util;\n"}, {"src/util.rs", ""}, {"src/util/mod.rs", ""}},
         {"src/lib.rs: missing or ambiguous module source: util"}},
        {{{"src/lib.rs", "#[path = \"gone.rs\"] mod g;\n#[path(x)] mod h;\n"},
          {"src/main.rs", "#[path = \"../../up.rs\"] mod up;\n"},
          {"src/x.rs", "#[path = \"a\\\\b.rs\"] mod ab;\n"}},
         {"src/lib.rs: module source missing from corpus: src/gone.rs",
          "src/main.rs: module path escapes source corpus",
          "src/x.rs: ambiguous or non-portable module path attribute"}},
        {{{"src/a.rs", "#[path = \"b.rs\"] mod b;\n"}, {"src/b.rs", "#[path = \"a.rs\"] mod a;\n"}},
         {"cyclic source module graph has no root"}},
        {{{"src/lib.rs", ""}, {"src/a.rs", "#[path = \"b.rs\"] mod b;\n"}, {"src/b.rs", "#[path = \"a.rs\"] mod a;\n"}},
         {"unreachable/cyclic module source omitted from traversal"}},
        {{{"src/main.rs", "mod a;\n"}, {"src/a.rs", "#[path = \"b.rs\"] mod b;\n"}, {"src/b.rs", "#[path = \"a.rs\"] mod a;\n"}},
         {"cyclic module source: src/a.rs"}},
        {{{"src/lib.rs", "mod x {}\nmod x {}\nuse a::{self as y, b as y};\n"}},
         // The root module itself is not inserted, so its file is not covered either.
         {"ambiguous import binding: y", "unreachable/cyclic module source omitted from traversal"}},
        {{{"src/lib.rs", "mod x {}\n#[cfg(test)]\nmod x {}\n"}},
         {"ambiguous authored module: src/lib.rs::x; active-cfg analysis is not implemented"}},
        {{{"src/lib.rs", "#[path = 1] mod h;\n"}}, {"src/lib.rs: unsupported module path attribute"}},
        {{{"src/lib.rs", "use {self};\n"}},
         {"invalid self import", "unreachable/cyclic module source omitted from traversal"}},
        {{{"src/lib.rs", "#[path = r\"imp/os.rs\"] mod os;\nmod m { mod n; }\n"}, {"src/imp/os.rs", ""}, {"src/m/n.rs", ""}},
         {}},
    };
    // Every case runs in its own fresh tree.
    for (const auto& c : cases) {
        TempDir tree;
        crate(tree, c.files);
        Scan scan = check(tree);
        // On failure this prints the text of the alphabetically first path, because a std::map
        // orders its keys.
        EXPECT_EQ(scan.errors, c.errors) << c.files.begin()->second;
        EXPECT_EQ(scan.status, c.errors.empty() ? 0 : 2) << c.files.begin()->second;
        // Any module error gives status 2 and leaves the report with no measurements at all.
        if (!c.errors.empty()) {
            EXPECT_EQ(scan.measurements, std::vector<std::string>{});
        }
    }
}

// Opens levels inline modules and then closes them all; for example, 2 gives "mod m {mod m {}}\n".
std::string nested_inline(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "mod m {";
    return text + std::string(static_cast<std::size_t>(levels), '}') + "\n";
}

TEST(RustScanCli, NestingLimitAndParseError) {
    TempDir deep;
    // 129 nested inline modules are past the limit.
    crate(deep, {{"src/lib.rs", nested_inline(129)}});
    EXPECT_EQ(check(deep).errors, std::vector<std::string>{"src/lib.rs: module nesting limit exceeded"});

    TempDir broken;
    // src/z.rs is never declared by lib.rs, yet its missing body still gives a parse error.
    crate(broken, {{"src/lib.rs", "struct S;\n"}, {"src/z.rs", "fn main()"}});
    Scan scan = check(broken);
    ASSERT_FALSE(scan.errors.empty());
    // The scanner's parse error comes first; every later error names the same file through its
    // collector.
    EXPECT_EQ(scan.errors[0].rfind("parse error in src/z.rs: ", 0), 0u) << scan.errors[0];
    // The rules that read the collectors' model fail with the same file.
    for (std::size_t i = 1; i < scan.errors.size(); ++i)
        EXPECT_NE(scan.errors[i].find(": collector parse error in src/z.rs: "), std::string::npos) << scan.errors[i];
    EXPECT_EQ(scan.status, 2);
}

// The same pair of declarations in the other order gives a message with an added "; active-cfg
// analysis is pending".
TEST(RustScanCli, DeclarationMessagesKeepTheEarlierMeasurements) {
    const std::pair<const char*, const char*> cases[] = {
        {"struct S;\nenum S {}\n", "ambiguous authored type: src/lib.rs::S"},
        {"enum S {}\nstruct S;\n", "ambiguous authored type: src/lib.rs::S; active-cfg analysis is pending"},
        {"type A = u8;\ntype A = u16;\nstruct S;\n", "ambiguous type alias: src/lib.rs::A"},
        {"macro m() {}\nstruct S;\n", "unsupported item syntax in src/lib.rs"},
    };
    for (const auto& [text, error] : cases) {
        TempDir tree;
        crate(tree, {{"src/lib.rs", text}});
        Scan scan = check(tree);
        EXPECT_EQ(scan.errors, std::vector<std::string>{error}) << text;
        EXPECT_EQ(scan.status, 2);
    }
    TempDir tree;
    crate(tree, {{"src/lib.rs", "struct S;\nenum S { A }\nstruct T;\n"}});
    // Both S declarations are measured, but T, which comes after the ambiguity, gets no
    // type_fields line. Columns are 1-based: "struct " is 7 characters, so S is at 8.
    EXPECT_EQ(check(tree).measurements,
              (std::vector<std::string>{"rust.type_fields src/lib.rs::S src/lib.rs:1:8 0",
                                        "rust.enum_variants src/lib.rs::S src/lib.rs:2:6 1",
                                        "rust.type_fields src/lib.rs::S::A src/lib.rs:2:10 0",
                                        // The private T is named nowhere else.
                                        "rust.unused_code src/lib.rs::unused-private-declarations src/lib.rs:3:8 1"}));
}

TEST(RustScanCli, DeclarationMetrics) {
    TempDir tree;
    crate(tree, {
        {"src/lib.rs", "mod shapes;\n"},
        {"src/shapes.rs",
         "pub enum Shape { Circle(f64), Square(f64) }\n"
         "\t/* \xE2\x86\x92 */ pub struct P\xC3\xA4ir { left: u8, right: Option<Vec<u8>> }\n"
         "pub trait Area { fn area(&self) -> f64; fn unit() -> &'static str { \"m\" } const N: u8; }\n"
         "pub mod nested { pub struct Unit; }\n"},
    });
    Scan scan = check(tree);
    EXPECT_EQ(scan.errors, std::vector<std::string>{});
    EXPECT_EQ(only(scan.measurements, {"rust.type_fields", "rust.enum_variants", "rust.trait_functions"}),
              (std::vector<std::string>{
                  "rust.enum_variants src/lib.rs::shapes::Shape src/shapes.rs:1:10 2",
                  "rust.type_fields src/lib.rs::shapes::Shape::Circle src/shapes.rs:1:18 1",
                  "rust.type_fields src/lib.rs::shapes::Shape::Square src/shapes.rs:1:31 1",
                  "rust.type_fields src/lib.rs::shapes::P\xC3\xA4ir src/shapes.rs:2:21 2",
                  "rust.trait_functions src/lib.rs::shapes::Area src/shapes.rs:3:11 2",
                  "rust.type_fields src/lib.rs::shapes::nested::Unit src/shapes.rs:4:29 0",
              }));
    EXPECT_EQ(only(scan.measurements, {"rust.type_functions"}),
              (std::vector<std::string>{
                  "rust.type_functions src/lib.rs::shapes::P\xC3\xA4ir src/shapes.rs:2:21 0",
                  "rust.type_functions src/lib.rs::shapes::Shape src/shapes.rs:1:10 0",
                  "rust.type_functions src/lib.rs::shapes::nested::Unit src/shapes.rs:4:29 0",
              }));
}

TEST(RustScanCli, SyntaxTokensOfTheMetricsSnapshot) {
    TempDir outside;
    const std::string metrics = outside.path() + "/metrics.json";
    // 9 and 10 lexer tokens; a file that does not parse adds nothing.
    TempDir tree;
    // Both files parse, so their token counts add up.
    crate(tree, {{"src/lib.rs", "fn main() {}\n"}, {"src/m.rs", "use a::b; // c\n"}});
    Scan scan = check(tree, {{"VARKLE_METRICS_FILE", metrics}});
    EXPECT_EQ(scan.errors, std::vector<std::string>{});
    EXPECT_EQ(json_member(testing::read_text(metrics), "syntax_tokens"), "19") << testing::read_text(metrics);

    TempDir broken;
    // The added src/x.rs has no body and does not parse.
    crate(broken, {{"src/lib.rs", "fn main() {}\n"}, {"src/m.rs", "use a::b; // c\n"}, {"src/x.rs", "fn x()"}});
    // The same snapshot path is reused, and this run's count is read from it.
    scan = check(broken, {{"VARKLE_METRICS_FILE", metrics}});
    EXPECT_EQ(scan.status, 2);
    // The count is unchanged even though the run fails with status 2.
    EXPECT_EQ(json_member(testing::read_text(metrics), "syntax_tokens"), "19") << testing::read_text(metrics);
}

}  // namespace
}  // namespace varkle
