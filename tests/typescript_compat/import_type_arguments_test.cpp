// The compatibility text for `typeof import(...)` type arguments and the parse that retries on it.

#include <gtest/gtest.h>

#include "text/utf8.hpp"
#include "treesitter/language.hpp"
#include "typescript_compat/import_type_arguments.hpp"
#include "typescript_compat/parse.hpp"

namespace varkle {
namespace {

using typescript_compat::compatibility_source;
using typescript_compat::import_type_argument_ranges;

// Each expected text keeps the input's length: the argument between "<" and ">" becomes "T" padded
// with spaces, so "f<typeof import('m')>()" (23 bytes) maps to "f<T", 17 spaces and ">()".
TEST(ImportTypeArguments, WhichTypeArgumentsAreReplaced) {
    struct Case {
        std::string text;
        // std::nullopt means compatibility_source finds no argument to replace.
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"f<typeof import('m')>()", "f<T                 >()"},
        {"f<typeof import(\"m\")>()", "f<T                 >()"},
        {"f< \ttypeof  import ( 'm' ) >\n ()", "f<T                        >\n ()"},
        // Line breaks stay; "T" takes the first byte after "<" that is no line break.
        {"f<\r\ntypeof import('m')>()", "f<\r\nT                 >()"},
        {"f<typeof import('a\\'b')>()", "f<T                    >()"},
        // Two arguments, one retry.
        {"f<typeof import('a')>(); g<typeof import('b')>()", "f<T                 >(); g<T                 >()"},
        // Not followed by a call, literals over two lines or in backticks: untouched.
        {"let x: A<typeof import('m')> = y", std::nullopt},
        {"f<typeof import('m')>", std::nullopt},
        {"f<typeof import('m\n')>()", std::nullopt},
        {"f<typeof import(`m`)>()", std::nullopt},
        {"f<typeofimport('m')>()", std::nullopt},
        // U+180E is no white space.
        {"f<typeof\u180Eimport('m')>()", std::nullopt},
        {"f<typeof\u2028import('m')>\u3000()", "f<T                   >\u3000()"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compatibility_source(c.text), c.expected) << c.text;
    }
}

TEST(ImportTypeArguments, MultiByteLiteralsAreBlankedByteForByte) {
    // Each byte of the multi-byte characters in the literal becomes its own space, so the size
    // holds and the result stays valid UTF-8.
    const std::string text = "f<typeof import('é\u2028x')>\u00a0()";
    const auto ranges = import_type_argument_ranges(text);
    ASSERT_EQ(ranges.size(), 1u);
    // The range begins at the "<" at offset 1, not at "typeof".
    EXPECT_EQ(ranges[0].start, 1u);
    const auto compatible = compatibility_source(text);
    ASSERT_TRUE(compatible.has_value());
    EXPECT_EQ(compatible->size(), text.size());
    EXPECT_TRUE(text::valid_utf8(*compatible));
    EXPECT_EQ(compatible->substr(0, 3), "f<T");
}

TEST(ImportTypeArguments, InvalidUtf8FindsNothing) {
    // A malformed byte inside the literal yields no ranges at all.
    EXPECT_TRUE(import_type_argument_ranges("f<typeof import('\xff')>()").empty());
}

// The root must end exactly at the text's size, which the length-keeping replacement allows even
// when the parse was retried on the rewritten text.
bool parses_clean(const std::string& text) {
    treesitter::Parser parser;
    EXPECT_TRUE(parser.set_language(treesitter::language(treesitter::Grammar::TypeScript)));
    auto parsed = typescript_compat::parse(parser, text);
    EXPECT_TRUE(parsed.tree);
    if (!parsed.tree) return false;
    EXPECT_EQ(ts_node_end_byte(parsed.tree->root()), text.size());
    return !ts_node_has_error(parsed.tree->root());
}

// The import argument alone parses clean; a real syntax error, alone or after it, still shows in
// the tree.
TEST(TypeScriptCompatParse, RetriesOnlyForTheImportTypeArgument) {
    const std::string load =
        "function load(importOriginal: any) { return importOriginal<typeof import('module')>() }";
    EXPECT_TRUE(parses_clean(load));
    EXPECT_FALSE(parses_clean(load + "\nfunction broken( {"));
    EXPECT_FALSE(parses_clean("function broken( {"));
}

TEST(TypeScriptCompatParse, NoGrammarGivesNoTree) {
    treesitter::Parser parser;  // no grammar: the runtime gives no tree
    const treesitter::Parse parsed = typescript_compat::parse(parser, "let a = 1;");
    EXPECT_FALSE(parsed.tree);
    // Staying false here tells a missing grammar apart from a parse cut by its work budget.
    EXPECT_FALSE(parsed.out_of_work);
}

}  // namespace
}  // namespace varkle
