#include <gtest/gtest.h>

#include <string>

#include "main/counting_writer.hpp"
#include "support/cli.hpp"

namespace varkle::cli {
namespace {

// Long pieces bypass the buffer: what was buffered before them still comes first, and what follows them after.
TEST(BufferedFile, LongPiecesKeepTheirPlaceAmongShortOnes) {
    testing::TempDir dir;
    const std::string path = dir.path() + "/out.json";
    const std::string long_piece(200000, 'x');
    BufferedFile file;
    ASSERT_TRUE(file.open(path).ok());
    CountingWriter counting(file);
    for (const std::string& piece : {std::string("["), long_piece, std::string(","), long_piece, std::string("]")})
        ASSERT_TRUE(counting.write(piece).ok());
    ASSERT_TRUE(file.flush().ok());
    EXPECT_EQ(testing::read_text(path), "[" + long_piece + "," + long_piece + "]");
    EXPECT_EQ(counting.bytes(), 2 * long_piece.size() + 3);
}

}  // namespace
}  // namespace varkle::cli
