// A path of folders entered through no link, with a bounded number of them open.

#include "sys/folder_path.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli.hpp"

namespace varkle::sys {
namespace {

std::size_t open_descriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

bool holds(int directory, const std::string& name) {
    struct stat info {};
    return ::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

TEST(FolderPath, DeepPathKeepsFewFoldersOpenAndComesBackToEachFolder) {
    testing::TempDir dir;
    std::string relative;
    constexpr int kLevels = 40;
    for (int level = 1; level <= kLevels; ++level) {
        relative += "d/";
        dir.write(relative + "at" + std::to_string(level), "");
    }
    const Descriptor base(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(base.valid());
    const std::size_t before = open_descriptors();
    FolderPath path(base.get(), 3);
    int error = 0;
    for (int level = 1; level <= kLevels; ++level) ASSERT_TRUE(path.enter("d", error)) << level << " " << error;
    EXPECT_LE(open_descriptors(), before + 3);
    for (int level = kLevels; level >= 1; --level) {
        ASSERT_EQ(path.depth(), static_cast<std::size_t>(level));
        const int current = path.current(error);
        ASSERT_GE(current, 0) << level << " " << error;
        EXPECT_TRUE(holds(current, "at" + std::to_string(level))) << level;
        EXPECT_LE(open_descriptors(), before + 3) << level;
        path.leave();
    }
    EXPECT_EQ(path.current(error), base.get());
    path.leave();  // at the base: nothing
    EXPECT_EQ(path.depth(), 0u);
}

// With one folder kept, leaving "b" for "a" reopens "a": through ".." of "b", or by its name when "b" moved away. Only
// the folder entered before is taken, never what now stands at its place.
TEST(FolderPath, FolderComeBackToIsTheOneEntered) {
    struct Case {
        bool move_b_out;    // "b" renamed out of "a" while the walk was in it
        std::string a_now;  // at "a" then: "" the folder itself, "link" a link to a decoy, "new" a new folder
        int error;          // 0: "a" as it was
    };
    const std::vector<Case> cases = {
        {false, "", 0}, {false, "link", 0},    {false, "new", 0},
        {true, "", 0},  {true, "link", ELOOP}, {true, "new", ENOENT},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        dir.write("a/original", "");
        dir.write("a/b/c/x", "");
        dir.write("decoy/b/c/x", "");
        const Descriptor base(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(base.valid());
        FolderPath path(base.get(), 1);
        int error = 0;
        for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(path.enter(name, error)) << name;
        path.leave();  // back in "b", open again through ".." of "c"
        if (c.move_b_out) std::filesystem::rename(dir.path() + "/a/b", dir.path() + "/b_out");
        if (!c.a_now.empty()) std::filesystem::rename(dir.path() + "/a", dir.path() + "/a_moved");
        if (c.a_now == "link") std::filesystem::create_directory_symlink("decoy", dir.path() + "/a");
        if (c.a_now == "new") std::filesystem::create_directory(dir.path() + "/a");
        path.leave();
        error = 0;
        const int a = path.current(error);
        const std::string label = std::to_string(c.move_b_out) + " " + c.a_now;
        EXPECT_EQ(a < 0 ? error : 0, c.error) << label;
        if (a >= 0) {
            EXPECT_TRUE(holds(a, "original")) << label;
        }
    }
}

}  // namespace
}  // namespace varkle::sys
