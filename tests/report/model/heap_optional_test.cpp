// The optional kept on the heap behaves as a value: copies never share what they hold.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "report/model/heap_optional.hpp"

namespace varkle::report {
namespace {

TEST(HeapOptional, CopiesAreDeepAndEmptinessTravels) {
    HeapOptional<std::string> held = std::string("kept");
    HeapOptional<std::string> copy = held;
    *copy = "changed";
    EXPECT_EQ(*held, "kept");
    held = copy;
    *copy = "again";
    EXPECT_EQ(*held, "changed");

    HeapOptional<std::string> moved = std::move(held);
    EXPECT_EQ(*moved, "changed");
    held = HeapOptional<std::string>();
    EXPECT_FALSE(held);
    copy = held;
    EXPECT_FALSE(copy.has_value());
    EXPECT_FALSE(HeapOptional<std::string>(std::optional<std::string>()));
    const std::string x = "x";
    EXPECT_EQ(HeapOptional<std::string>(std::optional<std::string>(x)), HeapOptional<std::string>(x));
}

}  // namespace
}  // namespace varkle::report
