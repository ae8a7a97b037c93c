// Path components as the cache root is split into them, and the temporary directory from $TMPDIR alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace varkle::sys
