/*
 * Calls replace_file on new, existing, linked and unusable targets, then checks the text, the
 * permissions and the names left in the folder. The listing matters as much as the text, since a
 * leftover temporary file would show only there.
 */
#include "driver/replace_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

// Skips names that begin with a dot, which removes the "." and ".." entries. The order is whatever
// readdir gives, so a comparison with more than one name would need sorting.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

TEST(ReplaceFileTest, WritesANewFileAndReplacesAnOldOne) {
  const testing::TempDir temp;
  const std::string dir = temp.path();
  const std::string name = dir + "/defs.txt";
  ASSERT_TRUE(replace_file(name, "first\n"));
  EXPECT_EQ(testing::contents(name), "first\n");
  struct stat st;
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  // The mask can be read only by setting it, so the second call puts the old one back.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "the permissions of any new file";
  ASSERT_EQ(chmod(name.c_str(), 0640), 0);
  ASSERT_TRUE(replace_file(name, "second"));
  EXPECT_EQ(testing::contents(name), "second");
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions are kept";
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"defs.txt"}) << "nothing left beside it";
}

TEST(ReplaceFileTest, LinksAreFollowedAndDevicesWrittenDirectly) {
  const testing::TempDir temp;
  const std::string dir = temp.path();
  const std::string real = dir + "/real.txt", link = dir + "/link.txt";
  ASSERT_TRUE(replace_file(real, "old"));
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  ASSERT_TRUE(replace_file(link, "new"));
  EXPECT_EQ(testing::contents(real), "new");
  struct stat st;
  // lstat looks at the link itself, where stat would report on real.txt.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_TRUE(replace_file("/dev/null", "text"));
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "a device is written, never replaced";
}

TEST(ReplaceFileTest, FailureLeavesEverythingAsItWas) {
  const testing::TempDir temp;
  const std::string dir = temp.path();
  EXPECT_FALSE(replace_file(dir + "/no/such/folder/defs.txt", "text"));
  // A folder cannot be replaced by a file: the new file is removed again.
  const std::string folder = dir + "/taken";
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  // A folder is no regular file, so replace_file tries to open it for writing directly. The system
  // refuses that, and nothing is created beside it.
  EXPECT_FALSE(replace_file(folder, "text"));
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"taken"});
}

}  // namespace
}  // namespace quillmoth
