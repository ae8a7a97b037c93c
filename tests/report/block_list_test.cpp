// The measurements' and findings' list: items stay in place once their block is whole, keep their order across
// blocks, and each is destroyed once.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "report/block_list.hpp"

namespace varkle::report_test {
namespace {

int live = 0;

// Large enough that a block holds only a few dozen.
struct Bulky {
    explicit Bulky(int id) : id(id), name("item " + std::to_string(id)) { ++live; }
    Bulky(const Bulky& other) : id(other.id), name(other.name) { ++live; }
    Bulky(Bulky&& other) noexcept : id(other.id), name(std::move(other.name)) { ++live; }
    ~Bulky() { --live; }
    int id;
    std::string name;
    std::array<char, 60000> padding{};
};

TEST(BlockList, ItemsAcrossBlocksKeepOrderAndPlace) {
    {
        report::BlockList<Bulky> list;
        EXPECT_TRUE(list.empty());
        list.reserve(10);
        // A block holds 35 of these; no item moves once made, in the first block or a later one.
        const Bulky* first = &list.emplace_back(0);
        for (int id = 1; id < 40; ++id) list.emplace_back(id);
        EXPECT_EQ(live, 40);
        const Bulky* in_second = &list[39];
        for (int id = 40; id < 200; ++id) list.emplace_back(id);
        EXPECT_EQ(first, &list[0]);
        EXPECT_EQ(in_second, &list[39]);
        ASSERT_EQ(list.size(), 200u);
        EXPECT_EQ(live, 200);
        int expected = 0;
        for (const Bulky& item : list) EXPECT_EQ(item.id, expected++);
        EXPECT_EQ(list.back().name, "item 199");
        const auto found = std::find_if(list.begin(), list.end(), [](const Bulky& b) { return b.id == 150; });
        EXPECT_EQ(found - list.begin(), 150);
        EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Bulky& b) { return b.id % 2 == 0; }), 100);

        report::BlockList<Bulky> copy = list;
        EXPECT_EQ(live, 400);
        EXPECT_EQ(copy[199].name, "item 199");
        report::BlockList<Bulky> moved = std::move(copy);
        EXPECT_TRUE(copy.empty());  // NOLINT: the moved-from list is empty by contract
        EXPECT_EQ(moved.size(), 200u);
        EXPECT_EQ(live, 400);
        moved = report::BlockList<Bulky>();
        EXPECT_EQ(live, 200);
    }
    EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace varkle::report_test
