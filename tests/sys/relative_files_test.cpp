// Opening a file below a directory without following a link at any component.

#include "sys/relative_files.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli.hpp"
#include "sys/files.hpp"

namespace varkle::sys {
namespace {

// One opener takes every case in turn, so each path is also reached from the folders the one before left open.
TEST(RelativeFiles, FileBelowIsReachedThroughNoLink) {
    testing::TempDir dir;
    dir.write("a/b/file.txt", "below");
    dir.write("a/b/c/deeper.txt", "deeper");
    dir.write("plain", "top");
    std::filesystem::create_symlink("plain", dir.path() + "/linked");
    std::filesystem::create_directory_symlink("a", dir.path() + "/folder_link");
    std::filesystem::create_directory_symlink("b", dir.path() + "/a/inner_link");
    const Descriptor base(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(base.valid());
    struct Case {
        std::string relative;
        int error;  // 0: opened
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"plain", 0, "top"},
        {"a/b/file.txt", 0, "below"},
        {"a/b/c/deeper.txt", 0, "deeper"},
        {"a/inner_link/file.txt", ELOOP, ""},
        {"a/b/c/deeper.txt", 0, "deeper"},
        {"linked", ELOOP, ""},
        {"folder_link/b/file.txt", ELOOP, ""},
        {"plain/file.txt", ENOTDIR, ""},
        {"a/missing/file.txt", ENOENT, ""},
        {"a/b/file.txt", 0, "below"},
        {"a/b/file.txt/x", ENOTDIR, ""},
    };
    FilesBelow below(base.get());
    for (const auto& c : cases) {
        int error = 0;
        const Descriptor file = below.open(c.relative, error);
        ASSERT_EQ(file.valid() ? 0 : error, c.error) << c.relative;
        if (!file.valid()) continue;
        auto bytes = read_opened_file(file.get());
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        EXPECT_EQ(*bytes, c.bytes) << c.relative;
    }
}

}  // namespace
}  // namespace varkle::sys
