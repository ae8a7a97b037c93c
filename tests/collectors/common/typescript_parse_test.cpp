/*
 * Checks two TypeScript helpers: import_type_argument_ranges, which finds "<typeof import(...)>"
 * type argument lists that a call follows, and parse_typescript, which parses a file with a
 * tree-sitter parser. range_texts turns each returned byte range back into its text, so the first
 * test compares plain strings. parse builds a fresh parser set to the TypeScript grammar for every
 * call, so no parser state carries over between cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/common/typescript_parse.hpp"
#include "treesitter/language.hpp"

namespace varkle::collectors::common {
namespace {

// Each range is half-open, [start, end). For "f<typeof import('m')>()" it runs from byte 1 to byte
// 21, so the slice is the 20 characters from "<" through ">", without the call's "()".
std::vector<std::string> range_texts(std::string_view text) {
    std::vector<std::string> texts;
    for (const ByteRange& range : import_type_argument_ranges(text))
        texts.emplace_back(text.substr(range.start, range.end - range.start));
    return texts;
}

TEST(ImportTypeArgumentRanges, OnlyTypeArgumentsOfACall) {
    using Texts = std::vector<std::string>;
    EXPECT_EQ(range_texts("f<typeof import('m')>()"), Texts{"<typeof import('m')>"});
    EXPECT_EQ(range_texts("f< \t\ntypeof\n import ( \"a\\\"b\" )\n>\n\t(x)"),
              Texts{"< \t\ntypeof\n import ( \"a\\\"b\" )\n>"});
    // The no-break space between ">" and "()" is skipped like white space, and a non-ASCII
    // character inside the literal still matches. The two calls give two ranges in text order.
    EXPECT_EQ(range_texts("a<typeof import('x')>(); b<typeof import(\"é\")>\u00a0()"),
              (Texts{"<typeof import('x')>", "<typeof import(\"é\")>"}));
    EXPECT_EQ(range_texts("let t: A<typeof import('m')> = x;"), Texts{});  // no call follows
    EXPECT_EQ(range_texts("f<typeof import('m')>  \n"), Texts{});          // only white space follows
    EXPECT_EQ(range_texts("f<typeof import('a\nb')>()"), Texts{});         // a literal never spans lines
    EXPECT_EQ(range_texts("f<typeof import(`m`)>()"), Texts{});            // nor is it a template
    // The keyword must be exactly "typeof", lowercase and separated from "import", or no range is
    // found.
    EXPECT_EQ(range_texts("f<typeofimport('m')>()"), Texts{});
    EXPECT_EQ(range_texts("f<Typeof import('m')>()"), Texts{});
}

Result<treesitter::Tree> parse(std::string_view text) {
    treesitter::Parser parser;
    // If the language cannot be set, the failure is only recorded and parsing still goes ahead.
    EXPECT_TRUE(parser.set_language(treesitter::language(treesitter::Grammar::TypeScript)));
    return parse_typescript(parser, text, "a.ts");
}

TEST(ParseTypeScript, RetriesOnlyTheImportTypeArguments) {
    std::string load = "function load(importOriginal: any) { return importOriginal<typeof import('module')>() }";
    auto clean = parse(load);
    ASSERT_TRUE(clean.ok()) << clean.error();
    // The generic call with an import type argument parses with no error node, and the root spans
    // every byte of the text.
    EXPECT_FALSE(ts_node_has_error(clean->root()));
    EXPECT_EQ(ts_node_end_byte(clean->root()), load.size());

    // The same code followed by a real syntax error must still report an error. Whatever handling
    // the import type argument gets must not hide broken code elsewhere in the file.
    auto broken = parse(load + "\nfunction broken( {");
    ASSERT_TRUE(broken.ok()) << broken.error();
    EXPECT_TRUE(ts_node_has_error(broken->root()));

    auto plain = parse("function broken( {");
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_TRUE(ts_node_has_error(plain->root()));
}

}  // namespace
}  // namespace varkle::collectors::common
