// Two descriptors on one file write in order only through one open of it, or through two that append.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/cli.hpp"
#include "sys/descriptor.hpp"
#include "sys/one_stream.hpp"

namespace varkle::sys {
namespace {

// A duplicate shares one open and one stream. Two appending opens share a stream but not an open.
// Every other mix shares neither.
TEST(OneStream, OneOpenOrTwoThatAppend) {
    testing::TempDir dir;
    const std::string path = dir.write("same.json", "earlier\n");
    const auto opened = [&](int flags) { return Descriptor(::open(path.c_str(), flags | O_CLOEXEC)); };
    struct Case {
        const char* what;
        int first_flags;
        int second_flags;  // -1: a duplicate of the first
        bool one_stream;
        bool one_open;
    };
    const std::vector<Case> cases = {
        {"a duplicate", O_WRONLY, -1, true, true},
        {"a duplicate of an appending open", O_WRONLY | O_APPEND, -1, true, true},
        {"two opens", O_WRONLY, O_WRONLY, false, false},
        {"two opens for reading and writing", O_RDWR, O_RDWR, false, false},
        {"two appending opens", O_WRONLY | O_APPEND, O_WRONLY | O_APPEND, true, false},
        {"one of two appending", O_WRONLY | O_APPEND, O_WRONLY, false, false},
        {"the other of two appending", O_WRONLY, O_WRONLY | O_APPEND, false, false},
    };
    for (const Case& c : cases) {
        const Descriptor first = opened(c.first_flags);
        // The duplicate shares the first's open file description. release() hands the new
        // descriptor to second, so the temporary does not close it.
        const Descriptor second(c.second_flags < 0 ? ::fcntl(first.get(), F_DUPFD_CLOEXEC, 0)
                                                   : opened(c.second_flags).release());
        ASSERT_TRUE(first.valid() && second.valid()) << c.what;
        EXPECT_EQ(one_stream(first.get(), second.get()), c.one_stream) << c.what;
        // Both argument orders must give the same answer.
        EXPECT_EQ(one_stream(second.get(), first.get()), c.one_stream) << c.what;
        EXPECT_EQ(one_open_by_status_flags(first.get(), second.get()), c.one_open) << c.what;
        // The flag it sets for the moment is put back.
        EXPECT_EQ(::fcntl(first.get(), F_GETFL) & O_NONBLOCK, 0) << c.what;
    }
    const Descriptor only = opened(O_WRONLY);
    // A descriptor compared with itself is one stream.
    EXPECT_TRUE(one_stream(only.get(), only.get()));
    EXPECT_FALSE(one_open_by_status_flags(only.get(), 1000));  // not open
}

}  // namespace
}  // namespace varkle::sys
