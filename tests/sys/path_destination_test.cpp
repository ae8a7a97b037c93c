// Where a path leads when a file is opened or created by it: links followed one at a time, a link that leads nowhere
// included, and the names of the process's own descriptors told apart.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/cli.hpp"
#include "sys/file_identity.hpp"
#include "sys/path_destination.hpp"

namespace varkle::sys {
namespace {

TEST(PathDestination, LinksFollowedToTheNameOrDescriptor) {
    testing::TempDir dir;
    const std::string& d = dir.path();
    dir.write("sub/x", "x");
    ASSERT_EQ(::symlink("sub/x", (d + "/to-x").c_str()), 0);
    ASSERT_EQ(::symlink("sub/missing", (d + "/dangle").c_str()), 0);
    ASSERT_EQ(::symlink((d + "/dangle").c_str(), (d + "/to-dangle").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (d + "/to-sub").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/stderr", (d + "/to-stderr").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/fd", (d + "/fds").c_str()), 0);
    ASSERT_EQ(::symlink("loop", (d + "/loop").c_str()), 0);
    const std::string pid = std::to_string(::getpid());
    struct Case {
        std::string path;
        std::optional<std::string> name;  // none: a descriptor, or no destination
        std::optional<int> descriptor;
    };
    const std::vector<Case> cases = {
        {d + "/sub/x", d + "/sub/x", {}},
        {d + "/sub/new", d + "/sub/new", {}},
        {d + "/to-x", d + "/sub/x", {}},
        {d + "/dangle", d + "/sub/missing", {}},
        {d + "/to-dangle", d + "/sub/missing", {}},
        {d + "/to-sub/../sub/x", d + "/sub/x", {}},  // ".." after a link leaves the folder it leads to
        {d + "/sub/..", d + "/.", {}},               // a folder: no name in it
        {"/dev/stdout", {}, 1},
        {"/dev/fd/0", {}, 0},
        {"/proc/self/fd/12", {}, 12},
        {"/proc/" + pid + "/fd/2", {}, 2},
        {"/proc/thread-self/fd/2", {}, 2},
        {d + "/to-stderr", {}, 2},
        {d + "/fds/5", {}, 5},
        {"/proc/self/../self/fd/1", {}, 1},  // /proc/self read as the link it is
        {d + "/loop", {}, {}},
        {d + "/missing/new", {}, {}},
        {d + "/sub/x/new", {}, {}},  // a file is no folder
    };
    for (const Case& c : cases) {
        const std::optional<PathDestination> destination = path_destination(c.path);
        if (!c.name && !c.descriptor) {
            EXPECT_FALSE(destination) << c.path;
            continue;
        }
        ASSERT_TRUE(destination) << c.path;
        EXPECT_EQ(destination->descriptor, c.descriptor) << c.path;
        if (!c.name) continue;
        // The folder the walk holds is the one the expected name lies in.
        const std::size_t slash = c.name->rfind('/');
        EXPECT_EQ(destination->name, c.name->substr(slash + 1)) << c.path;
        struct stat held {};
        struct stat expected {};
        ASSERT_EQ(::fstat(destination->folder.get(), &held), 0) << c.path;
        ASSERT_EQ(::stat(c.name->substr(0, slash).c_str(), &expected), 0) << c.path;
        EXPECT_EQ(identity_of(held), identity_of(expected)) << c.path;
    }
}

}  // namespace
}  // namespace varkle::sys
