// The whole scan in process: the facts it returns hold no syntax tree, only what the rules read of one, and
// that is all the pattern rules need.

#include <gtest/gtest.h>

#include "scan/check.hpp"
#include "scan/extract/body_tokens.hpp"
#include "scan/scan_fixture.hpp"

namespace varkle::scan_test {
namespace {

// The corpus has one getter, one match over a nested module's enum and one optional field; the
// assertions read only model.facts after check has returned, so all they see is what the facts
// keep of the parsed trees.
TEST(ScanCheck, FactsOutliveTheTrees) {
    Corpus corpus(Files{{"src/lib.rs",
                         "mod inner { pub enum E { A, B } }\n"
                         "pub struct S { x: Option<u8> }\n"
                         "impl S {\n"
                         "    fn x(&self) -> Option<u8> { self.x }\n"
                         "    fn pick(&self, e: inner::E) -> u8 { match e { inner::E::A => 1u8, inner::E::B => 2 } }\n"
                         "}\n"}});
    scan::SourceModel model;
    const report::Report report = scan::check(corpus.input(), corpus.registry(), model);
    ASSERT_TRUE(model.complete);
    EXPECT_EQ(error_lines(report), std::vector<std::string>{});
    const scan::Facts& facts = model.facts;
    ASSERT_EQ(facts.functions.size(), 2u);
    const scan::Function& getter = facts.functions[0];
    EXPECT_TRUE(getter.receiver && getter.accessor);
    EXPECT_EQ(getter.field_uses, std::vector<std::string>{"x"});
    // Interface fields are joined by '|': the name, the quoted parameter types and the return
    // type, then the generics, where clause and qualifier fields, all empty for this getter.
    EXPECT_EQ(getter.interface, "x|[\"& self\"]|-> Option < u8 >|||||||");
    const scan::Function& pick = facts.functions[1];
    EXPECT_FALSE(pick.accessor);
    ASSERT_FALSE(pick.tokens.empty());
    EXPECT_EQ(scan::token_text(pick.tokens.front(), facts.literal_tags), "keyword:match");
    // Literal tags enter the table in the order the scan meets them, so the suffixed 1u8 comes
    // before the bare 2.
    EXPECT_EQ(facts.literal_tags, (std::vector<std::string>{"literal:int:u8", "literal:int:"}));
    ASSERT_EQ(pick.dispatch.size(), 1u);
    EXPECT_EQ(pick.dispatch[0].arms, 2u);
    // The enum is named by its module-path key, not as the pattern writes it.
    EXPECT_EQ(pick.dispatch[0].enumeration, "src/lib.rs::inner::E");
    EXPECT_TRUE(facts.types.at("src/lib.rs::S").fields.at(0).optional);
}

}  // namespace
}  // namespace varkle::scan_test
