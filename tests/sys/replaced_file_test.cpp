// An output file takes its name only when complete: until then, and after a failure, what stood there stays.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/cli.hpp"
#include "sys/files.hpp"
#include "sys/replaced_file.hpp"

namespace varkle::sys {
namespace {

TEST(ReplacedFile, EarlierFileStaysUntilCommitAndAfterAnAbandonedWrite) {
    testing::TempDir dir;
    const std::string path = dir.write("report.json", "earlier");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    {
        ReplacedFile file;
        ASSERT_TRUE(file.open(path).ok());
        ASSERT_TRUE(write_all(file.descriptor(), "part").ok());
        EXPECT_EQ(testing::read_text(path), "earlier");
        EXPECT_EQ(testing::folder_names(dir.path()).size(), 2u);  // the report and the temporary beside it
    }
    EXPECT_EQ(testing::read_text(path), "earlier");
    EXPECT_EQ(testing::folder_names(dir.path()), std::set<std::string>{"report.json"});

    ReplacedFile file;
    ASSERT_TRUE(file.open(path).ok());
    ASSERT_TRUE(write_all(file.descriptor(), "later").ok());
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(testing::read_text(path), "later");
    EXPECT_EQ(testing::folder_names(dir.path()), std::set<std::string>{"report.json"});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The temporary's name is short and its own, whatever the output's: the longest name a folder takes is replaced
// whole, and two outputs open at once in one folder never share a temporary.
TEST(ReplacedFile, TemporaryNameFitsBesideTheLongestName) {
    testing::TempDir dir;
    const std::string longest = dir.path() + "/" + std::string(255, 'r');
    const std::string earlier = dir.write(std::string(255, 'e'), "earlier");
    ReplacedFile created;
    ReplacedFile replaced;
    ASSERT_TRUE(created.open(longest).ok());
    ASSERT_TRUE(replaced.open(earlier).ok());
    const std::set<std::string> names = testing::folder_names(dir.path());
    ASSERT_EQ(names.size(), 3u);  // the earlier file and two temporaries
    for (const std::string& name : names) {
        if (name != std::string(255, 'e')) {
            EXPECT_LT(name.size(), 40u) << name;
        }
    }
    ASSERT_TRUE(write_all(created.descriptor(), "new").ok());
    ASSERT_TRUE(write_all(replaced.descriptor(), "later").ok());
    EXPECT_EQ(testing::read_text(earlier), "earlier");
    ASSERT_TRUE(created.commit().ok());
    ASSERT_TRUE(replaced.commit().ok());
    EXPECT_EQ(testing::read_text(longest), "new");
    EXPECT_EQ(testing::read_text(earlier), "later");
    EXPECT_EQ(testing::folder_names(dir.path()), (std::set<std::string>{std::string(255, 'e'), std::string(255, 'r')}));
}

TEST(ReplacedFile, LinkAtTheNameStaysAndItsFileIsReplaced) {
    testing::TempDir dir;
    const std::string target = dir.write("out/report.json", "earlier");
    const std::string link = dir.path() + "/report.json";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ReplacedFile file;
    ASSERT_TRUE(file.open(link).ok());
    ASSERT_TRUE(write_all(file.descriptor(), "later").ok());
    ASSERT_TRUE(file.commit().ok());
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(testing::read_text(target), "later");
    EXPECT_EQ(testing::folder_names(dir.path() + "/out"), std::set<std::string>{"report.json"});
}

// A pipe or a device cannot be replaced (and must never be): it is written in place, with nothing made beside it.
TEST(ReplacedFile, PipeIsWrittenInPlace) {
    testing::TempDir dir;
    const std::string path = dir.path() + "/pipe";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);  // so that opening it for writing cannot wait
    ASSERT_GE(reader, 0);
    ReplacedFile file;
    ASSERT_TRUE(file.open(path).ok());
    ASSERT_TRUE(write_all(file.descriptor(), "through").ok());
    ASSERT_TRUE(file.commit().ok());
    char bytes[16] = {};
    EXPECT_EQ(::read(reader, bytes, sizeof bytes), 7);
    EXPECT_EQ(std::string(bytes, 7), "through");
    ::close(reader);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(testing::folder_names(dir.path()), std::set<std::string>{"pipe"});
}

// A link that leads nowhere names the file to create: it is made whole, like any other, and the link stays.
TEST(ReplacedFile, LinkThatLeadsNowhereGetsItsFileWhole) {
    testing::TempDir dir;
    const std::string link = dir.path() + "/report.json";
    ASSERT_EQ(::mkdir((dir.path() + "/out").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("out/created.json", link.c_str()), 0);
    ReplacedFile file;
    ASSERT_TRUE(file.open(link).ok());
    ASSERT_TRUE(write_all(file.descriptor(), "later").ok());
    const std::set<std::string> pending = testing::folder_names(dir.path() + "/out");
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.begin()->substr(0, 8), ".varkle.");  // beside the file the link leads to
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(testing::read_text(link), "later");
    EXPECT_EQ(testing::folder_names(dir.path() + "/out"), std::set<std::string>{"created.json"});
}

// A descriptor the process holds is written through as it stands, and stays open; one open only for reading fails.
TEST(ReplacedFile, OwnDescriptorIsWrittenThrough) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    {
        ReplacedFile file;
        ASSERT_TRUE(file.open("/dev/fd/" + std::to_string(ends[1])).ok());
        EXPECT_EQ(file.descriptor(), ends[1]);
        ASSERT_TRUE(write_all(file.descriptor(), "through").ok());
        ASSERT_TRUE(file.commit().ok());
    }
    EXPECT_EQ(write_all(ends[1], "!").ok(), true);
    char bytes[16] = {};
    EXPECT_EQ(::read(ends[0], bytes, sizeof bytes), 8);
    EXPECT_EQ(std::string(bytes, 8), "through!");
    ReplacedFile reading;
    auto opened = reading.open("/proc/self/fd/" + std::to_string(ends[0]));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), "Bad file descriptor (os error 9)");
    ::close(ends[0]);
    ::close(ends[1]);
}

// A file written in place is shown to the guard as it was opened, before it is cut: one the guard refuses (here a
// hard link to an input, put at the output's name) is left as it was, and the refusal is the open's failure.
TEST(ReplacedFile, FileWrittenInPlaceIsGuardedBeforeItIsCut) {
    testing::TempDir dir;
    const std::string input = dir.write("policy.json", "policy\n");
    const std::string other = dir.write("grows/other.json", "earlier\n");
    const std::string linked = dir.path() + "/grows/report.json";
    ASSERT_EQ(::link(input.c_str(), linked.c_str()), 0);
    const std::string folder = dir.path() + "/grows";
    if (std::system(("chattr +a '" + folder + "' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "chattr +a is refused";
    struct stat info {};
    ASSERT_EQ(::stat(input.c_str(), &info), 0);
    std::vector<std::pair<std::string, WrittenFile>> shown;
    guard_in_place_writes([&](const std::string& path, const WrittenFile& file) -> Result<void> {
        shown.emplace_back(path, file);
        if (file.identity == identity_of(info)) return fail("an input");
        return {};
    });
    ReplacedFile refused;
    const auto refusal = refused.open(linked);
    ReplacedFile written;
    auto opened = written.open(other);
    if (opened.ok()) opened = write_all(written.descriptor(), "later");
    if (opened.ok()) opened = written.commit();
    guard_in_place_writes({});
    const std::set<std::string> left = testing::folder_names(folder);
    ASSERT_EQ(std::system(("chattr -a '" + folder + "'").c_str()), 0);

    ASSERT_FALSE(refusal.ok());
    EXPECT_EQ(refusal.error(), "an input");
    EXPECT_EQ(refused.descriptor(), -1);
    EXPECT_EQ(testing::read_text(input), "policy\n");
    EXPECT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(testing::read_text(other), "later");
    EXPECT_EQ(left, (std::set<std::string>{"other.json", "report.json"}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, linked);
    EXPECT_EQ(shown[0].second.only_name, std::nullopt);  // two links lead to it
    EXPECT_EQ(shown[1].first, other);
    EXPECT_EQ(shown[1].second.only_name, "other.json");
}

TEST(ReplacedFile, FolderThatIsNotThereFailsAtOpen) {
    testing::TempDir dir;
    ReplacedFile file;
    auto opened = file.open(dir.path() + "/missing/report.json");
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace varkle::sys
