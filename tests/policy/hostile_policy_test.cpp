// Policies with hostile limits and nesting: the strict reader's messages with their positions.

#include <gtest/gtest.h>

#include <string>

#include "policy/policy_read.hpp"
#include "support/cli.hpp"
#include "support/text.hpp"

namespace varkle::policy {
namespace {

// Nesting depth large enough to trip the reader's recursion limit, used below for both arrays and
// objects.
constexpr std::size_t kDeep = 100000;

using testing::repeat;

// A policy whose limits or exceptions are hostile: the messages come from the strict reader with the position.
TEST(PolicyHostile, ReadMessages) {
    const std::string policy = testing::read_text(testing::source_path("policies/rust-v1.json"));
    // Replaces only the first occurrence of `from` in the shipped rust policy. If `from` is
    // absent, the expectation fails and the text stays unchanged, so a later message mismatch
    // points back to a stale search string.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = policy;
        std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    auto read_message = [](const std::string& text) {
        auto read = read_policy(text);
        return read ? "ok" : read.error();
    };
    const std::string files = "\"maximum_files\": 20000";
    EXPECT_EQ(read_message(with(files, "\"maximum_files\": " + repeat("9", 5000))),
              "number out of range at line 8 column 5030");
    // This is 2^64, one past the largest u64. The reader falls back to a floating point value and
    // then refuses it as the wrong type.
    EXPECT_EQ(read_message(with(files, "\"maximum_files\": 18446744073709551616")),
              "invalid type: floating point `18446744073709552000.0`, expected u64 at line 8 column 50");
    EXPECT_EQ(read_message(with(files, "\"maximum_files\": -0")),
              "invalid type: floating point `-0.0`, expected u64 at line 8 column 32");
    // The brackets are never closed, so the recursion limit is reached before the end of input
    // would be.
    EXPECT_EQ(read_message(with("\"exceptions\": []", "\"exceptions\": [" + repeat("[", kDeep))),
              "recursion limit exceeded at line 39 column 143");
    // registry_for_policy's first read for the pack also stops at a depth limit. Its message
    // carries the "invalid policy: " prefix.
    auto generic = registry_for_policy(repeat("{\"rule_pack\":", kDeep));
    ASSERT_FALSE(generic.ok());
    EXPECT_EQ(generic.error(), "invalid policy: recursion limit exceeded at line 1 column 1652");
}

}  // namespace
}  // namespace varkle::policy
