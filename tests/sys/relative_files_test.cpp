// Opening a file below a directory without following a link at any component.

#include "sys/relative_files.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli.hpp"
#include "sys/files.hpp"
#include "sys/paths.hpp"

namespace varkle::sys {
namespace {

// One opener takes every case in turn, so each path is also reached from the folders the one before left open.
TEST(RelativeFiles, FileBelowIsReachedThroughNoLink) {
    testing::TempDir dir;
    dir.write("a/b/file.txt", "below");
    dir.write("a/b/c/deeper.txt", "deeper");
    dir.write("a/bc/file.txt", "beside");  // a name that begins like its neighbour's
    dir.write("ab/file.txt", "top beside");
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
        {"a/bc/file.txt", 0, "beside"},
        {"a/b/c/deeper.txt", 0, "deeper"},
        {"ab/file.txt", 0, "top beside"},
        {"a/b/file.txt", 0, "below"},
        {"a/inner_link/file.txt", ELOOP, ""},
        {"a/b/c/deeper.txt", 0, "deeper"},
        {"linked", ELOOP, ""},
        {"folder_link/b/file.txt", ELOOP, ""},
        {"plain/file.txt", ENOTDIR, ""},
        {"a/missing/file.txt", ENOENT, ""},
        {"a/b/file.txt", 0, "below"},
        {"a/b/file.txt/x", ENOTDIR, ""},
    };
    // With one folder kept open, every way back up reopens the folder above.
    for (const std::size_t kept : {1, 64}) {
        FilesBelow below(base.get(), kept);
        for (const auto& c : cases) {
            int error = 0;
            const Descriptor file = below.open(c.relative, error);
            ASSERT_EQ(file.valid() ? 0 : error, c.error) << c.relative << " kept " << kept;
            if (!file.valid()) continue;
            auto bytes = read_opened_file(file.get());
            ASSERT_TRUE(bytes.ok()) << bytes.error();
            EXPECT_EQ(*bytes, c.bytes) << c.relative << " kept " << kept;
        }
    }
}

// The root of a capture is opened by its resolved path: a link met on the way was swapped in since, and stops it.
TEST(RelativeFiles, DirectoryPathIsOpenedThroughNoLink) {
    testing::TempDir dir;
    dir.write("real/inner/file.txt", "x");
    std::filesystem::create_directory_symlink("real", dir.path() + "/link");
    const std::vector<std::string> real = path_components(dir.path() + "/real/inner");
    int error = 0;
    const Descriptor opened = open_directory_path(real, error);
    ASSERT_TRUE(opened.valid()) << error;
    EXPECT_TRUE(open_regular_file_at(opened.get(), "file.txt").valid());
    // A folder on the way that may be searched but not read is passed through, as a path lookup passes it.
    if (::geteuid() != 0) {
        std::filesystem::permissions(dir.path() + "/real", std::filesystem::perms::owner_exec);
        EXPECT_TRUE(open_directory_path(real, error).valid()) << error;
        std::filesystem::permissions(dir.path() + "/real", std::filesystem::perms::owner_all);
    }
    struct Case {
        std::string path;
        int error;
    };
    for (const Case& c : std::vector<Case>{
             {"/link/inner", ELOOP}, {"/link", ELOOP}, {"/real/inner/file.txt", ENOTDIR}, {"/real/missing", ENOENT}}) {
        error = 0;
        EXPECT_FALSE(open_directory_path(path_components(dir.path() + c.path), error).valid()) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

// A path another program printed, relative to the folder it ran in (".." among its names) or absolute: read only where
// no link leads, never waiting on a FIFO.
TEST(RelativeFiles, FileAlongAPathIsReachedThroughNoLink) {
    testing::TempDir dir;
    dir.write("repo/.git/shallow", "cut");
    dir.write("repo/sub/deep/file.rs", "x");
    std::filesystem::create_symlink("shallow", dir.path() + "/repo/.git/linked");
    std::filesystem::create_directory_symlink(".git", dir.path() + "/repo/git_link");
    ASSERT_EQ(::mkfifo((dir.path() + "/repo/.git/fifo").c_str(), 0600), 0);
    const Descriptor deep(::open((dir.path() + "/repo/sub/deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(deep.valid());
    struct Case {
        std::string path;
        int error;  // 0: opened
    };
    const std::vector<Case> cases = {
        {"../../.git/shallow", 0},
        {dir.path() + "/repo/.git/shallow", 0},
        {dir.path() + "/repo/sub/../.git/shallow", 0},
        {"../../.git/linked", ELOOP},
        {"../../git_link/shallow", ELOOP},
        {dir.path() + "/repo/git_link/shallow", ELOOP},
        {"../../.git/missing", ENOENT},
        {"../../.git/shallow/x", ENOTDIR},
        {"../../.git", EISDIR},
        {"../../.git/fifo", EINVAL},
    };
    for (const Case& c : cases) {
        int error = 0;
        const Descriptor file = open_regular_file_along(deep.get(), c.path, error);
        ASSERT_EQ(file.valid() ? 0 : error, c.error) << c.path;
        if (file.valid()) {
            EXPECT_EQ(*read_opened_file(file.get()), "cut") << c.path;
        }
    }
}

}  // namespace
}  // namespace varkle::sys
