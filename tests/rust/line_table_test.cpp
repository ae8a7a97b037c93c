// Line and column of byte offsets, checked against a plain count from the start of the text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rust/line_table.hpp"

namespace varkle::rust {
namespace {

Position counted(std::string_view text, std::size_t offset) {
    Position p;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 0;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++p.column;
        }
    }
    return p;
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(RustLineTable, EveryOffsetAgreesWithACountFromTheStart) {
    const std::vector<std::string> texts = {
        "",
        "\n",
        "fn f() {}\r\nlet x = 1;\n",
        // Multi-byte characters across block boundaries, on one long line and on several.
        repeated("é€x𝄞", 60),
        repeated("ab\n", 50) + repeated("ü", 100) + "\n" + repeated("z", 63),
        // A non-ASCII text whose size is a multiple of the block size, so the end offset starts a new block.
        repeated("ä", 64),
    };
    for (const std::string& text : texts) {
        const LineTable table(text);
        for (std::size_t offset = 0; offset <= text.size(); ++offset) {
            if (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) continue;
            const Position expected = counted(text, offset);
            const Position got = table.position(static_cast<std::uint32_t>(offset));
            ASSERT_EQ(got, expected) << "offset " << offset << " of a text of " << text.size() << " bytes";
        }
    }
}

}  // namespace
}  // namespace varkle::rust
