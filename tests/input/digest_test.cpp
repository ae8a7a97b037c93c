#include <gtest/gtest.h>

#include "input/digest.hpp"
#include "text/utf8.hpp"

namespace varkle {
namespace {

TEST(Digest, FramesEachPartByItsLength) {
    // The SHA-256 of no bytes at all.
    EXPECT_EQ(input::digest({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(input::digest({"abc"}), "ce91dc5eec0139adf091900d225971d6ad246a845bad791b5693a9d0d55dd391");
    EXPECT_NE(input::digest({"a", "bc"}), input::digest({"ab", "c"}));
    // An empty part still contributes its eight zero length bytes.
    EXPECT_NE(input::digest({""}), input::digest({}));
    input::Digest incremental;
    incremental.part("a");
    incremental.part("bc");
    EXPECT_EQ(incremental.finish(), input::digest({"a", "bc"}));
}

TEST(Utf8, StrictValidation) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", true},
        {"plain ascii", true},
        {"\xC3\xA9t\xC3\xA9", true},
        {"\xEF\xBB\xBF" "bom kept", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong, three bytes
        {"\xED\xA0\x80", false},      // surrogate
        {"\xE2\x82", false},          // truncated
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xFF", false},
        {"a\x80", false},             // lone continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(text::valid_utf8(c.bytes), c.valid) << c.bytes;
    auto ok = input::text("caf\xC3\xA9", "a.rs");
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(*ok, "caf\xC3\xA9");
    auto bad = input::text("\xFF", "src/lib.rs");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "non-UTF-8 input: src/lib.rs");
}

}  // namespace
}  // namespace varkle
