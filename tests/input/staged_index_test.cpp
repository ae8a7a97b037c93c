/*
 * Checks the staged-snapshot helpers of input: which policy paths and source paths are allowed,
 * and how a NUL-separated index listing becomes entries keyed by path or is refused. Each refusal
 * is compared by its exact message.
 */
#include <gtest/gtest.h>

#include "input/staged_index.hpp"

namespace varkle {
namespace {

using namespace std::string_literals;

const char* const ESCAPING = "staged policy must be a repository-relative path without escaping components";

// Policy paths may hold empty or "." components inside, but not a leading "/", a leading "./", "."
// alone or any "..". The escaping check wins over the UTF-8 check, as the last case shows.
TEST(StagedIndex, PolicyPathRules) {
    struct Case {
        std::string path;
        std::string message;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {"policy.json", ""},
        {"config/policy.json", ""},
        {"a//b.json", ""},
        {"a/./b.json", ""},
        {".hidden/policy.json", ""},
        {"/etc/policy.json", ESCAPING},
        {"./policy.json", ESCAPING},
        {".", ESCAPING},
        {"../policy.json", ESCAPING},
        {"a/../policy.json", ESCAPING},
        {"a/..", ESCAPING},
        {"bad\xFF.json", "policy path is not UTF-8"},
        {"../bad\xFF.json", ESCAPING},
    };
    for (const auto& c : cases) {
        auto result = input::validate_staged_policy_path(c.path);
        // An accepted path is compared as the empty string, matching the empty message of accepted
        // cases.
        EXPECT_EQ(result.ok() ? std::string() : result.error(), c.message) << c.path;
    }
}

// Each record is mode, object id and stage separated by spaces, then a tab and the path. An empty
// record is passed over, and the path keeps any later spaces and tabs.
TEST(StagedIndex, ParsesEntries) {
    auto entries = input::parse_index("100644 aaaa 0\tsrc/a.rs\0"s
                                      "120000 bbbb 0\tlink.rs\0"s
                                      "\0"s
                                      "100755 cccc 0\twith space/and\ttab.rs\0"s);
    ASSERT_TRUE(entries.ok()) << entries.error();
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ(entries->at("src/a.rs").mode, "100644");
    EXPECT_EQ(entries->at("src/a.rs").object_id, "aaaa");
    EXPECT_EQ(entries->at("link.rs").mode, "120000");
    EXPECT_EQ(entries->at("with space/and\ttab.rs").object_id, "cccc");
    EXPECT_TRUE(input::parse_index("").ok());
}

TEST(StagedIndex, RefusesBrokenListings) {
    struct Case {
        std::string listing;
        std::string message;
    };
    // A space in place of the tab is a malformed entry. A non-zero stage, a missing stage or an
    // extra field before the tab all read as an unmerged or malformed snapshot.
    const std::vector<Case> cases = {
        {"100644 aaaa 0\tbad\xFF.rs\0"s, "index contains non-UTF-8 paths"},
        {"100644 aaaa 0 a.rs\0"s, "malformed index entry"},
        {"100644 aaaa 1\ta.rs\0"s "100644 bbbb 2\ta.rs\0"s, "unmerged or malformed staged snapshot"},
        {"100644 aaaa\ta.rs\0"s, "unmerged or malformed staged snapshot"},
        {"100644 aaaa 0 x\ta.rs\0"s, "unmerged or malformed staged snapshot"},
        {"100644 aaaa 0\ta.rs\0"s "100644 bbbb 0\ta.rs\0"s, "duplicate staged path"},
        // Every entry is examined in order, so the first fault decides the message.
        {"100644 aaaa 3\ta.rs\0"s "100644 aaaa 0\tb\xFF.rs\0"s, "unmerged or malformed staged snapshot"},
    };
    for (const auto& c : cases) {
        auto result = input::parse_index(c.listing);
        ASSERT_FALSE(result.ok()) << c.message;
        EXPECT_EQ(result.error(), c.message);
    }
}

TEST(StagedIndex, StagedPathsMustBePlain) {
    EXPECT_TRUE(input::validate_staged_path("src/a.rs").ok());
    EXPECT_TRUE(input::validate_staged_path(".config/a.rs").ok());
    // Source paths are stricter than policy paths: "a//b.rs" is refused here though "a//b.json"
    // passes as a policy path, and a backslash is refused too.
    for (const char* path : {"src\\a.rs", "/a.rs", "./a.rs", "a/../b.rs", "a//b.rs"}) {
        auto result = input::validate_staged_path(path);
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error(), "non-portable or escaping staged source path");
    }
}

}  // namespace
}  // namespace varkle
