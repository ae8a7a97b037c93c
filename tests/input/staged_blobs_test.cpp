// Staged blobs read through "cat-file --batch" processes, and the parse of their answers.

#include "input/staged_blobs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/git_fixture.hpp"

namespace varkle::input {
namespace {

// Each blob's contents, or "!" and its message.
std::vector<std::string> shown(const std::vector<Result<std::string>>& blobs) {
    std::vector<std::string> texts;
    for (const auto& blob : blobs) texts.push_back(blob.ok() ? *blob : "!" + blob.error());
    return texts;
}

const std::string kFailed = "!Git cat-file failed";

TEST(StagedBlobs, ReadsEveryBlobInOrder) {
    testing::GitRepo repo;
    repo.init();
    repo.write("a.rs", "fn a() {}\n");
    repo.write("dir/empty.rs", "");
    repo.write("lines.rs", "no final line feed\n\nx");
    repo.git({"add", "-A"});
    auto id = [&](const std::string& object) {
        std::string text = repo.git({"rev-parse", object});
        text.pop_back();
        return text;
    };
    const std::string tree = repo.git({"write-tree"}).substr(0, 40);
    const std::vector<std::string> ids = {id(":a.rs"), id(":dir/empty.rs"), std::string(40, '0'),
                                          tree,        id(":lines.rs"),     id(":a.rs")};
    const std::vector<std::string> texts = {"fn a() {}\n", "", kFailed, kFailed, "no final line feed\n\nx",
                                            "fn a() {}\n"};
    auto blobs = read_blobs(repo.path(), ids);
    ASSERT_TRUE(blobs.ok()) << blobs.error();
    // A missing object and a tree fail alone; the blobs around them are read.
    EXPECT_EQ(shown(*blobs), texts);
    // Enough ids to be shared out among processes: the answers still come in the order asked.
    std::vector<std::string> many_ids;
    std::vector<std::string> many_texts;
    for (std::size_t i = 0; i < 3000; ++i) {
        many_ids.push_back(ids[i % ids.size()]);
        many_texts.push_back(texts[i % texts.size()]);
    }
    auto many = read_blobs(repo.path(), many_ids);
    ASSERT_TRUE(many.ok()) << many.error();
    EXPECT_TRUE(shown(*many) == many_texts);
    auto none = read_blobs(std::string("/nonexistent-directory-for-varkle"), {});
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

TEST(StagedBlobs, AnswerThatDoesNotMatchTheRequestFailsWhole) {
    const std::vector<std::string> ids = {"aa", "bb"};
    const std::vector<std::pair<std::string, std::vector<std::string>>> good = {
        {"aa blob 3\nx\ny\nbb blob 0\n\n", {"x\ny", ""}},
        {"aa missing\nbb commit 2\nzz\n", {kFailed, kFailed}},
        {"aa ambiguous\nbb blob 1\n\n\n", {kFailed, "\n"}},
    };
    for (const auto& [output, texts] : good) {
        auto blobs = parse_blob_batch(output, ids);
        ASSERT_TRUE(blobs.ok()) << output;
        EXPECT_EQ(shown(*blobs), texts) << output;
    }
    const std::vector<std::string> bad = {
        "",
        "aa blob 1\nx\n",                        // bb unanswered
        "aa blob 1\nx\nbb blob 1\ny\nextra",     // more than was asked
        "bb blob 1\nx\naa blob 1\ny\n",          // another order
        "aab blob 1\nx\nbb blob 1\ny\n",         // an id that only begins like the one asked
        "aa blob 2\nx\nbb blob 1\ny\n",          // contents not followed by a line feed
        "aa blob 5\nx\n",                        // contents past the end
        "aa blob 18446744073709551615\nx\n",     // a size no output can hold
        "aa blob 99999999999999999999999\nx\n",  // a size past any integer
        "aa blob -1\nx\nbb blob 1\ny\n",
        "aa blob 1x\nx\nbb blob 1\ny\n",
        "aa blob\nx\nbb blob 1\ny\n",
        "aa\nbb blob 1\ny\n",
        "aa blob 1",
    };
    for (const auto& output : bad) {
        auto blobs = parse_blob_batch(output, ids);
        ASSERT_FALSE(blobs.ok()) << output;
        EXPECT_EQ(blobs.error(), "Git cat-file failed");
    }
}

}  // namespace
}  // namespace varkle::input
