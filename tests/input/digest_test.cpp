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
        // Long ASCII runs are read eight bytes at a time: a fault just inside, at or after such a block.
        {"0123456\xFFxyzabcdef", false},
        {"01234567\xFF", false},
        {"0123456789abcdef\xE2\x82", false},
        {"0123456789abcdef\xC3\xA9xyz0123456789", true},
    };
    for (const auto& c : cases) EXPECT_EQ(text::valid_utf8(c.bytes), c.valid) << c.bytes;
    for (std::string_view ascii : {"", "plain ascii", "0123456789abcdef\x7F"}) EXPECT_TRUE(text::is_ascii(ascii));
    for (std::string_view other : {"\xC3\xA9", "0123456\x80", "0123456789abcdef\xFF"})
        EXPECT_FALSE(text::is_ascii(other));
    auto ok = input::text("caf\xC3\xA9", "a.rs");
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(*ok, "caf\xC3\xA9");
    auto bad = input::text("\xFF", "src/lib.rs");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "non-UTF-8 input: src/lib.rs");
}

}  // namespace
}  // namespace varkle
