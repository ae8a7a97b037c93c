// Entries below a cache root in process: the root works through its descriptor after its path is taken over,
// links and special files along an entry's path are misses that never block, entries are read strictly, and
// the size bound holds on both sides.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "portable/cache/entry.hpp"
#include "portable/cache/key.hpp"
#include "portable/cache/root.hpp"
#include "portable/cache/store.hpp"
#include "portable/facts_json.hpp"
#include "support/cli.hpp"

namespace varkle::portable::cache {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A key of 64 'a's, so its entry sits in the folder "aa", which one case below replaces.
const std::string KEY(64, 'a');
const std::string RELATIVE = fact_cache_relative_path(KEY);
// Far above a sample entry's size, so only the last test reaches the bound.
constexpr std::size_t LIMIT = 1 << 20;

// Carries an error and a nonzero stat, so a round trip is compared on values other than the
// defaults.
SourceAnalysis sample() {
    SourceAnalysis analysis;
    analysis.errors.push_back(SourceError{"parse error in a.py", report::Location{"a.py", 2, 5}});
    analysis.stats.syntax_nodes = 7;
    return analysis;
}

std::vector<std::string> files_below(const std::string& directory) {
    std::vector<std::string> found;
    // is_directory follows links, so a link to a folder is not listed, and the iterator does not
    // descend into it.
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (!entry.is_directory()) found.push_back(fs::relative(entry.path(), directory).string());
    }
    return found;
}

TEST(FactsCacheStore, MovedRootKeepsWorkingThroughItsDescriptor) {
    TempDir dir;
    auto root = initialize_cache_root(dir.path() + "/root");
    ASSERT_TRUE(root);
    // The root's old path now names a link to another folder. Writes and reads through *root must
    // still land in the renamed folder and leave the other one empty.
    fs::rename(dir.path() + "/root", dir.path() + "/moved");
    fs::create_directory(dir.path() + "/other");
    fs::create_directory_symlink(dir.path() + "/other", dir.path() + "/root");

    store_analysis(*root, RELATIVE, KEY, sample(), LIMIT);
    EXPECT_EQ(cached_analysis(*root, RELATIVE, KEY, LIMIT), sample());
    EXPECT_EQ(files_below(dir.path() + "/moved"), std::vector<std::string>{RELATIVE});
    EXPECT_EQ(files_below(dir.path() + "/other"), std::vector<std::string>{});
}

TEST(FactsCacheStore, RootAtASymbolicLinkIsRefused) {
    TempDir dir;
    fs::create_directory(dir.path() + "/real");
    fs::create_directory_symlink(dir.path() + "/real", dir.path() + "/link");
    // A root whose last component is a link is refused, as are "/" and the empty path.
    EXPECT_FALSE(initialize_cache_root(dir.path() + "/link"));
    EXPECT_FALSE(initialize_cache_root("/"));
    EXPECT_FALSE(initialize_cache_root(""));
    // Links above the last component are resolved once.
    EXPECT_TRUE(initialize_cache_root(dir.path() + "/link/below/cache"));
    // Missing folders below the resolved link are created.
    EXPECT_TRUE(fs::is_directory(dir.path() + "/real/below/cache"));
}

TEST(FactsCacheStore, LinksAndSpecialFilesOnAnEntryPathAreMissesThatNeverBlock) {
    struct Case {
        const char* name;
        void (*plant)(const std::string& root, const std::string& valid_entry);
        bool store_reaches_target;  // storing afterwards makes the entry readable again
    };
    const std::vector<Case> cases = {
        {"entry file is a link to a valid entry",
         [](const std::string& root, const std::string& valid) {
             fs::create_symlink(valid, root + "/" + RELATIVE);
         },
         true},
        {"entry folder is a link to a folder holding a valid entry",
         [](const std::string& root, const std::string& valid) {
             // The entry's whole shard folder becomes a link to elsewhere's. Storing does not get
             // through it, so the entry stays a miss.
             fs::remove_all(root + "/portable-facts-v1/aa");
             fs::create_directory_symlink(fs::path(valid).parent_path(), root + "/portable-facts-v1/aa");
         },
         false},
        {"entry file is a FIFO",
         [](const std::string& root, const std::string&) {
             // Opening a FIFO for reading waits for a writer, and there is none here. The read
             // must miss instead of hanging.
             ASSERT_EQ(::mkfifo((root + "/" + RELATIVE).c_str(), 0600), 0);
         },
         true},
        {"entry file is a directory",
         [](const std::string& root, const std::string&) { fs::create_directory(root + "/" + RELATIVE); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto root = initialize_cache_root(dir.path() + "/root");
        ASSERT_TRUE(root);
        // A valid entry elsewhere, the same bytes as the one under the root would have.
        auto elsewhere = initialize_cache_root(dir.path() + "/elsewhere");
        ASSERT_TRUE(elsewhere);
        store_analysis(*elsewhere, RELATIVE, KEY, sample(), LIMIT);
        const std::string valid = dir.path() + "/elsewhere/" + RELATIVE;
        // Storing first creates the shard folders. Removing only the entry file then leaves each
        // plant a parent folder to work in.
        store_analysis(*root, RELATIVE, KEY, sample(), LIMIT);
        fs::remove(dir.path() + "/root/" + RELATIVE);
        c.plant(dir.path() + "/root", valid);

        // Whatever was planted, the read misses, even though in two cases the link leads to a
        // valid entry.
        EXPECT_EQ(cached_analysis(*root, RELATIVE, KEY, LIMIT), std::nullopt);
        store_analysis(*root, RELATIVE, KEY, sample(), LIMIT);
        EXPECT_EQ(cached_analysis(*root, RELATIVE, KEY, LIMIT).has_value(), c.store_reaches_target);
        // The link's target folder gains no file, so in none of the cases did the store write
        // through a link.
        EXPECT_EQ(files_below(dir.path() + "/elsewhere"), std::vector<std::string>{RELATIVE});
        // No temporary file is left, whether the store took effect or not.
        for (const std::string& file : files_below(dir.path() + "/root")) EXPECT_FALSE(file.ends_with(".tmp"));
    }
}

TEST(FactsCacheStore, EntriesAreReadStrictly) {
    const std::string analysis = to_json_text(sample());
    const std::string digest = analysis_digest(KEY, analysis);
    // The entry is an object holding key, analysis_sha256 and analysis, in this order.
    const std::string prefix = "{\"key\":\"" + KEY + "\",\"analysis_sha256\":\"" + digest + "\"";
    struct Case {
        std::string text;
        bool read;
    };
    // Refused in turn: an extra member, a missing analysis, a repeated key, the array form,
    // trailing text, and a missing closing brace.
    const std::vector<Case> cases = {
        {prefix + ",\"analysis\":" + analysis + "}", true},
        {prefix + ", \"analysis\" :\n" + analysis + " }\n", true},  // white space around the value is not in it
        {prefix + ",\"analysis\":" + analysis + ",\"more\":1}", false},
        {prefix + "}", false},
        {prefix + ",\"analysis\":" + analysis + ",\"key\":\"" + KEY + "\"}", false},
        {"[\"" + KEY + "\",\"" + digest + "\"," + analysis + "]", false},
        {prefix + ",\"analysis\":" + analysis + "} x", false},
        {prefix + ",\"analysis\":" + analysis, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto entry = read_cache_entry(c.text);
        ASSERT_EQ(entry.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(entry->analysis, analysis);
            EXPECT_EQ(entry->analysis_sha256, digest);
        }
    }
    // The writer's output is exactly the first, compact text.
    EXPECT_EQ(cache_entry_text(CacheEntryRef{KEY, digest, analysis}), cases[0].text);
}

TEST(FactsCacheStore, EntriesBeyondTheSizeBoundAreNeitherWrittenNorRead) {
    TempDir dir;
    auto root = initialize_cache_root(dir.path() + "/root");
    ASSERT_TRUE(root);
    // The length of this entry's compact text; the bound is compared against it inclusively.
    const std::size_t size = cache_entry_text(CacheEntryRef{KEY, KEY, to_json_text(sample())}).size();
    // With a bound one byte below that length, nothing is written.
    store_analysis(*root, RELATIVE, KEY, sample(), size - 1);
    EXPECT_FALSE(fs::exists(dir.path() + "/root/" + RELATIVE));
    store_analysis(*root, RELATIVE, KEY, sample(), size);
    EXPECT_EQ(cached_analysis(*root, RELATIVE, KEY, size), sample());
    // The file exists, yet a read whose bound is one byte smaller refuses it.
    EXPECT_EQ(cached_analysis(*root, RELATIVE, KEY, size - 1), std::nullopt);
    // A different key finds nothing under this name.
    EXPECT_EQ(cached_analysis(*root, RELATIVE, std::string(64, 'b'), size), std::nullopt);
}

}  // namespace
}  // namespace varkle::portable::cache
