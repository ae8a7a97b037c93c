#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "parallel/ordered_map.hpp"

#include "suppressions/describe.hpp"

namespace varkle::suppressions {
namespace {

using testing::parse_one;
using Lines = std::vector<std::string>;

const std::vector<std::string> RULES{"rust.function_lines", "rust.large_type"};

Lines rs(const std::string& text) { return parse_one("rust", "src/lib.rs", text, RULES); }

TEST(SuppressionsRust, PublicFunctionSpanStartsAtFn) {
    std::string text;
    for (int i = 1; i <= 9; ++i) text += "\n";
    text += "// varkle: ignore[rust.function_lines] -- generated table\n";  // line 10
    text += "pub fn table() -> u32 {\n";                                    // line 11
    for (int i = 12; i <= 39; ++i) text += "    let _x = 1;\n";
    text += "}\n";  // line 40
    auto parsed = parse({{"src/lib.rs", text}}, testing::pack("rust", RULES));
    ASSERT_EQ(parsed.directives.size(), 1u);
    const report::Suppression& s = parsed.directives[0].suppression;
    EXPECT_EQ(s.suppression_id, "S000001");
    EXPECT_EQ(s.directive_location, (report::Location{"src/lib.rs", 10, 4}));
    EXPECT_EQ(s.target_location, (report::Location{"src/lib.rs", 11, 1}));
    EXPECT_EQ(parsed.directives[0].declaration, (DeclarationSpan{11, 5, 40, 2}));
    EXPECT_EQ(s.target_end_line, 40u);
    EXPECT_EQ(s.state, "unused");
    EXPECT_TRUE(parsed.errors.empty());
}

TEST(SuppressionsRust, ManyFilesAreReadInPathOrderWhateverTheThreadCount) {
    // Only a few files hold the marker, and they are spread over the list.
    std::map<std::string, std::string> files;
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "src/m%03d.rs", i);
        files[name] = i % 7 == 3 ? "// varkle: ignore[rust.large_type] -- wide on purpose\npub struct S;\n"
                                 : "pub struct S;\n";
    }
    for (std::size_t threads : {1u, 8u}) {
        parallel::set_thread_limit(threads);
        auto parsed = parse(files, testing::pack("rust", RULES));
        parallel::set_thread_limit(0);
        ASSERT_EQ(parsed.directives.size(), 43u) << threads;
        EXPECT_TRUE(parsed.errors.empty());
        EXPECT_EQ(parsed.directives[0].suppression.directive_location, (report::Location{"src/m003.rs", 1, 4}));
        EXPECT_EQ(parsed.directives[42].suppression.suppression_id, "S000043");
        EXPECT_EQ(parsed.directives[42].suppression.target_location, (report::Location{"src/m297.rs", 2, 1}));
    }
}

TEST(SuppressionsRust, StepsOverAttributesAndDocComments) {
    struct Case {
        std::string text;
        Lines expected;
    };
    const std::vector<Case> cases{
        {"// varkle: ignore[rust.function_lines] -- r\n/// Docs.\n#[inline]\n#[cfg(all(\n    unix,\n))]\n"
         "pub(crate) const unsafe fn g() {}\n",
         {"S000001 rust.function_lines @1:4 -> 7:1 span 7:12-7:34 end 7"}},
        // Every line of a block doc comment is an attribute line.
        {"// varkle: ignore[rust.large_type] -- r\n/** Docs\n    more. */\nstruct S;\n",
         {"S000001 rust.large_type @1:4 -> 4:1 span 4:1-4:10 end 4"}},
        // Two rules stacked above a derived struct; a further directive line is stepped over.
        {"// varkle: ignore[rust.large_type] -- a\n// varkle: ignore[rust.function_lines] -- b\n"
         "#[derive(Debug)]\npub struct S {\n    a: u8,\n}\n",
         {"S000001 rust.large_type @1:4 -> 4:1 span 4:5-6:2 end 6",
          "S000002 rust.function_lines @2:4 -> 4:1 span 4:5-6:2 end 6"}},
        // Functions of a trait and an inner function are nested; a closure is not a declaration.
        {"//varkle:ignore[rust.large_type] -- r\ntrait T {\n    fn a(&self);\n    fn b(&self) {\n"
         "        fn inner() {}\n        let c = || 1;\n    }\n}\n",
         {"S000001 rust.large_type @1:3 -> 2:1 span 2:1-8:2 end 8 nested 3"}},
        {"impl S {\n    // varkle: ignore[rust.function_lines] -- r\n    pub async fn run(&self) {}\n}\n",
         {"S000001 rust.function_lines @2:8 -> 3:5 span 3:9-3:31 end 3"}},
        // Not directives: doc comments, block comments, comments after code, string literals.
        {"/// varkle: ignore[rust.function_lines] -- r\n//! varkle: x\n/* varkle: y */\nfn f() {} // varkle: z\n"
         "const S: &str = \"\n// varkle: ignore[rust.function_lines] -- r\n\";\nfn g() {}\n",
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(rs(c.text), c.expected) << c.text;
}

// The cases alike in every language are in parse_directives_test.cpp.
TEST(SuppressionsRust, RejectedDirectives) {
    struct Case {
        std::string text;
        Lines expected;
    };
    const std::vector<Case> cases{
        {"//// varkle: ignore[rust.function_lines] -- r\nfn f() {}\n",
         {"error src/lib.rs:1:6 invalid suppression at src/lib.rs:1: expected `varkle: ignore[exact-rule-id] -- "
          "non-empty reason`"}},
        {"// varkle: ignore[rust.function_lines] -- r\nimpl S {}\n",
         {"error src/lib.rs:1:4 misplaced suppression at src/lib.rs:1: no next declaration"}},
        {"// varkle: ignore[rust.function_lines] -- r\nconst X: u8 = 1;\n",
         {"error src/lib.rs:1:4 misplaced suppression at src/lib.rs:1: no next declaration"}},
        // An associated type matches the declaration pattern but is not recorded.
        {"impl Iterator for S {\n    // varkle: ignore[rust.function_lines] -- r\n    type Item = u8;\n"
         "    fn next(&mut self) -> Option<u8> { None }\n}\n",
         {"error src/lib.rs:2:8 misplaced suppression at src/lib.rs:2: next declaration could not be resolved"}},
        // A file that does not parse has no declarations.
        {"// varkle: ignore[rust.function_lines] -- r\nfn f() {\n",
         {"error src/lib.rs:1:4 misplaced suppression at src/lib.rs:1: next declaration could not be resolved"}},
        // Indentation with a two-byte white-space character: the byte column passes the character column.
        {"mod m {\n// varkle: ignore[rust.function_lines] -- r\n\u0085fn f() {}\n}\n",
         {"error src/lib.rs:2:4 misplaced suppression at src/lib.rs:2: next declaration could not be resolved"}},
        {"mod m {\n// varkle: ignore[rust.function_lines] -- r\n fn f() {}\n}\n",
         {"S000001 rust.function_lines @2:4 -> 3:2 span 3:2-3:11 end 3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(rs(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace varkle::suppressions
