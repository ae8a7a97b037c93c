/*
 * Checks that an embedded file matches the source byte for byte, that an unknown path has no
 * value, and that all() is strictly ascending by path.
 */
#include <gtest/gtest.h>

#include "support/cli.hpp"
#include "sys/embedded.hpp"

namespace varkle {
namespace {

TEST(Embedded, FilesAreStoredByteForByteInPathOrder) {
    auto manifest = embedded::file("CMakeLists.txt");
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(std::string(*manifest), testing::read_text(testing::source_path("CMakeLists.txt")));
    EXPECT_FALSE(embedded::file("no/such/file").has_value());
    const auto& all = embedded::all();
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].path, all[i].path);
}

}  // namespace
}  // namespace varkle
