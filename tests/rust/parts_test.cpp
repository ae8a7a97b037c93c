// A large file is parsed a part of its top-level items at a time; the parts must hold the nodes the whole tree
// holds, and a failing part the whole parse's error. The size of a part is lowered here to show it on small files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rust/parser.hpp"
#include "rust/printer.hpp"
#include "rust/walk.hpp"

namespace varkle::rust {
namespace {

class PartsOf {
public:
    explicit PartsOf(std::uint32_t tokens) { set_part_tokens(tokens); }
    ~PartsOf() { set_part_tokens(kPartTokens); }
    PartsOf(const PartsOf&) = delete;
    PartsOf& operator=(const PartsOf&) = delete;
};

const char* const kSource =
    "#![allow(dead_code)]\n"
    "//! Crate docs.\n"
    "use std::{fmt, io::{self, Read as R}};\n"
    "mod inner { pub mod deeper { pub fn f<T: Clone>(t: T) -> T { t.clone() } } }\n"
    "/// A struct.\n"
    "#[derive(Debug)]\n"
    "pub struct S<'a, T> where T: 'a { x: &'a T }\n"
    "impl<'a, T> S<'a, T> { fn get(&self) -> &T { self.x } }\n"
    "macro_rules! m { ($x:expr) => { $x + 1 }; }\n"
    "const TABLE: [u8; 3] = [1, 2, 3];\n"
    "fn g() -> u32 { m!(1) + [4, 5][0] }\n";

// Each top-level node's subtree in pre-order with its fields, its text and the spacing of its tokens.
std::string dump_roots(const File& file) {
    std::string out;
    for (const Child& top : file.root().children) {
        walk(*top.node, [&](const Node& node, const Node*, Role role) {
            out += std::string(kind_name(node.kind)) + " " + std::to_string(static_cast<int>(role)) + " " +
                   std::to_string(node.flags) + " " + std::to_string(node.first) + "-" + std::to_string(node.last) +
                   " " + std::to_string(node.name) + " " + std::to_string(node.token) + " `" + token_text(file, &node) +
                   "`\n";
            return Visit::Enter;
        });
        for (std::uint32_t i = top.node->first; i < top.node->last; ++i) out += std::to_string(file.spacing(i));
        out += "\n";
    }
    return out;
}

struct Parts {
    std::string dump;
    std::vector<std::size_t> tops;  // top-level nodes of each part
    std::optional<ParseError> error;
};

Parts read_parts(std::string_view text) {
    Parts parts;
    parts.error = parse_file_in_parts(text, UINT64_MAX, [&](const File& part) {
        parts.dump += dump_roots(part);
        parts.tops.push_back(part.root().children.size());
        EXPECT_EQ(part.root().first, 0u);
        EXPECT_EQ(part.root().last, part.tokens().size());
    });
    return parts;
}

TEST(RustParts, PartsHoldTheWholeTreesItems) {
    const ParseResult whole = parse_file(kSource);
    ASSERT_TRUE(whole.ok()) << whole.error().message;
    const std::string expected = dump_roots(*whole.file());

    const Parts one = read_parts(kSource);
    EXPECT_FALSE(one.error);
    EXPECT_EQ(one.tops, std::vector<std::size_t>{whole.file()->root().children.size()});
    EXPECT_EQ(one.dump, expected);

    {
        // One item a part; the inner attributes come with the first.
        const PartsOf each(1);
        const Parts single = read_parts(kSource);
        EXPECT_FALSE(single.error);
        EXPECT_EQ(single.tops, (std::vector<std::size_t>{3, 1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(single.dump, expected);
    }
    {
        // A part ends after the item that reaches its size.
        const PartsOf twenty(20);
        const Parts grouped = read_parts(kSource);
        EXPECT_FALSE(grouped.error);
        EXPECT_GT(grouped.tops.size(), 2u);
        EXPECT_LT(grouped.tops.size(), 8u);
        EXPECT_EQ(grouped.dump, expected);
    }
}

TEST(RustParts, AFailingPartGivesTheWholeParsesError) {
    const PartsOf each(1);
    const std::string cases[] = {
        std::string(kSource) + "fn late( {}\n",
        std::string(kSource) + "#[attr]\n",
        std::string(kSource) + "struct Unclosed { x: u8\n",  // a lexer error: no part is read
        "fn a() {}\n" + std::string(1100, '[') + std::string(1100, ']') + "\n",
    };
    for (const std::string& text : cases) {
        const ParseResult whole = parse_file(text);
        ASSERT_FALSE(whole.ok()) << text;
        const Parts parts = read_parts(text);
        ASSERT_TRUE(parts.error) << text;
        EXPECT_EQ(parts.error->message, whole.error().message) << text;
        EXPECT_EQ(parts.error->position.line, whole.error().position.line) << text;
        EXPECT_EQ(parts.error->position.column, whole.error().position.column) << text;
    }
}

}  // namespace
}  // namespace varkle::rust
