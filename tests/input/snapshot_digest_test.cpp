/*
 * Pins the exact sequence of parts that input::snapshot_digest passes to input::digest, and checks
 * that changing any single input changes the result. The expected digests are built by calling
 * input::digest directly on hand-written part lists, so order, tags and the history flag are all
 * compared byte for byte.
 */
#include <gtest/gtest.h>

#include "input/digest.hpp"
#include "input/snapshot_digest.hpp"

namespace varkle {
namespace {

using input::FileMap;
using input::History;

// Manifests and sources appear in path order whatever order the maps were written in, each as tag,
// path, text. Commits keep the history's own order, c2 before c1.
TEST(SnapshotDigest, FeedsEveryPartInItsOrder) {
    FileMap files = {{"src/b.rs", "fn b() {}\n"}, {"a.rs", ""}};
    FileMap manifests = {{"crates/x/Cargo.toml", "[x]"}, {"Cargo.toml", "[package]"}};
    History history{true, {{"c2", {"a.rs", "src/b.rs"}}, {"c1", {"a.rs"}}}};
    std::string expected = input::digest({"{\"policy\":1}", "resolved_policy_selection", "{\"sel\":[]}",
                                          "runtime_manifest", "Cargo.toml", "[package]",
                                          "runtime_manifest", "crates/x/Cargo.toml", "[x]",
                                          "source", "a.rs", "",
                                          "source", "src/b.rs", "fn b() {}\n",
                                          "git_history_available", "true",
                                          "git_commit", "c2", "a.rs", "src/b.rs",
                                          "git_commit", "c1", "a.rs"});
    EXPECT_EQ(input::snapshot_digest(files, manifests, history, "{\"policy\":1}", "{\"sel\":[]}"), expected);
}

// A default History counts as unavailable, and an empty manifest map adds no parts at all.
TEST(SnapshotDigest, UnavailableHistoryEndsWithFalse) {
    FileMap files = {{"a.rs", "x"}};
    EXPECT_EQ(input::snapshot_digest(files, {}, History{}, "p", "s"),
              input::digest({"p", "resolved_policy_selection", "s", "source", "a.rs", "x", "git_history_available",
                             "false"}));
}

TEST(SnapshotDigest, EveryInputCounts) {
    FileMap files = {{"a.rs", "fn a() {}\n"}};
    FileMap manifests = {{"Cargo.toml", "[package]\n"}};
    History history{true, {}};
    std::string base = input::snapshot_digest(files, manifests, history, "{ }", "{}");
    // The same inputs twice give the same digest, so each inequality below comes from the one
    // changed input.
    EXPECT_EQ(input::snapshot_digest(files, manifests, history, "{ }", "{}"), base);

    // Texts count as bytes: a CRLF ending, a trailing space, or "{ }" against "{}" each give a new
    // digest.
    FileMap crlf = {{"a.rs", "fn a() {}\r\n"}};
    EXPECT_NE(input::snapshot_digest(crlf, manifests, history, "{ }", "{}"), base);
    FileMap other_manifest = {{"Cargo.toml", "[package] \n"}};
    EXPECT_NE(input::snapshot_digest(files, other_manifest, history, "{ }", "{}"), base);
    EXPECT_NE(input::snapshot_digest(files, manifests, history, "{}", "{}"), base);
    EXPECT_NE(input::snapshot_digest(files, manifests, history, "{ }", "{\"all_groups\":true}"), base);
    EXPECT_NE(input::snapshot_digest(files, manifests, History{}, "{ }", "{}"), base);
    // A manifest and a source file of the same path and text are told apart by their tags.
    EXPECT_NE(input::snapshot_digest({{"x", "t"}}, {}, history, "", ""),
              input::snapshot_digest({}, {{"x", "t"}}, history, "", ""));
}

}  // namespace
}  // namespace varkle
