#include <gtest/gtest.h>

#include <string>

#include "main/counting_writer.hpp"
#include "support/cli.hpp"

namespace varkle::cli {
namespace {

// Long writes bypass the buffer: what was buffered before them still comes first, and what follows them after.
TEST(BufferedFile, LongWritesKeepTheirPlaceAmongShortOnes) {
    testing::TempDir dir;
    const std::string path = dir.path() + "/out.json";
    const std::string long_text(200000, 'x');
    BufferedFile file;
    ASSERT_TRUE(file.open(path).ok());
    CountingWriter counting(file);
    for (const std::string& text : {std::string("["), long_text, std::string(","), long_text, std::string("]")})
        ASSERT_TRUE(counting.write(text).ok());
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(testing::read_text(path), "[" + long_text + "," + long_text + "]");
    EXPECT_EQ(counting.bytes(), 2 * long_text.size() + 3);
}

}  // namespace
}  // namespace varkle::cli
