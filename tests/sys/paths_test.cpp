// Path components as the cache root is split into them, the temporary directory from $TMPDIR alone, and when two
// output paths name one file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "support/cli.hpp"
#include "sys/paths.hpp"

namespace varkle::sys {
namespace {

TEST(Paths, ComponentsDropEmptyNamesAndPoints) {
    using Names = std::vector<std::string>;
    const std::vector<std::pair<std::string, Names>> cases = {
        {"x/c", {"x", "c"}},       {"x/c/", {"x", "c"}},     {"x/c/.", {"x", "c"}},
        {"/x//./c", {"x", "c"}},   {"/", {}},                {"", {}},
        {"./.", {}},               {"a/../b", {"a", "..", "b"}},
    };
    for (const auto& [path, names] : cases) EXPECT_EQ(path_components(path), names) << path;
    EXPECT_EQ(absolute_path({}), "/");
    EXPECT_EQ(absolute_path({"x", "c"}), "/x/c");
}

TEST(Paths, TemporaryDirectoryIsTmpdirOrTmp) {
    const char* saved = std::getenv("TMPDIR");
    const std::string restore = saved != nullptr ? saved : "";
    ::setenv("TMPDIR", "/some/where", 1);
    EXPECT_EQ(temporary_directory(), "/some/where");
    ::setenv("TMPDIR", "", 1);
    EXPECT_EQ(temporary_directory(), "/tmp");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(temporary_directory(), "/tmp");
    if (saved != nullptr) ::setenv("TMPDIR", restore.c_str(), 1);
}

TEST(Paths, SameFileByAnySpellingLinkOrInode) {
    testing::TempDir dir;
    const std::string& d = dir.path();
    dir.write("x", "x");
    dir.write("y", "y");
    dir.write("sub/z", "z");
    ASSERT_EQ(::symlink((d + "/x").c_str(), (d + "/link").c_str()), 0);
    ASSERT_EQ(::link((d + "/x").c_str(), (d + "/hard").c_str()), 0);
    // A link that leads nowhere names the file that writing through it creates.
    ASSERT_EQ(::symlink("sub/created", (d + "/dangle").c_str()), 0);
    ASSERT_EQ(::symlink("dangle", (d + "/dangle2").c_str()), 0);
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {d + "/x", d + "/x", true},
        {d + "/x", d + "/./x", true},
        {d + "/x", d + "/sub/../x", true},
        {d + "/x", d + "/link", true},
        {d + "/x", d + "/hard", true},
        {d + "/x", d + "/y", false},
        {d + "/x", d + "/new", false},      // one exists, the other not yet
        {d + "/new", d + "//./new", true},  // neither exists yet: the same name in the same folder
        {d + "/new", d + "/sub/../new", true},
        {d + "/new", d + "/sub/new", false},
        {d + "/no/new", d + "/no/new", true},  // a folder that is not there: compared as written
        {d + "/no/new", d + "/no/./new", false},
        {"x-not-there", "./x-not-there", true},  // relative to the current directory
        {d + "/dangle", d + "/sub/created", true},
        {d + "/dangle2", d + "/sub/../sub/created", true},
        {d + "/dangle", d + "/created", false},
        {"/dev/fd/900", "/proc/self/fd/900", true},  // one descriptor, not open
        {"/dev/fd/900", "/dev/fd/901", false},
    };
    for (const auto& [first, second, same] : cases) {
        EXPECT_EQ(same_file(first, second), same) << first << " " << second;
        EXPECT_EQ(same_file(second, first), same) << second << " " << first;
    }
}

}  // namespace
}  // namespace varkle::sys
