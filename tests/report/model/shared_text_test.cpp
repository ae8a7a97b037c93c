#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parallel/ordered_map.hpp"
#include "report/model/shared_text.hpp"

namespace varkle::report {
namespace {

// Records are made on every core: texts kept at once from many threads still end up held once each.
TEST(TextPool, TextsKeptFromManyThreadsAreHeldOnce) {
    TextPool pool;
    std::vector<SharedText> kept(20000);
    parallel::for_each_index(kept.size(), [&](std::size_t i) { kept[i] = pool.keep("text " + std::to_string(i % 7)); });
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i], "text " + std::to_string(i % 7));
        ASSERT_EQ(kept[i].view().data(), kept[i % 7].view().data());
    }
    TextPool copy = pool;
    EXPECT_EQ(copy.keep("text 3").view().data(), kept[3].view().data());
    EXPECT_NE(copy.keep("new").view().data(), pool.keep("new").view().data());
}

}  // namespace
}  // namespace varkle::report
