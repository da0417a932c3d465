/*
 * Checks NewFile through the folder it works in: what the target holds before and after commit(),
 * and which names remain once the object is gone. Inner blocks end a NewFile's life early, so that
 * the checks after them see what its destructor did.
 */
#include "driver/new_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

struct NewFileTest : ::testing::Test {
  // Stands first because dir and name are initialized from it, in order of declaration.
  testing::TempDir temp;
  std::string dir = temp.path();
  std::string name = dir + "/out.txt";


  static void write(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // Closes the stream as well, since take() hands it over and the buffered text must reach the
  // file before commit() renames it.
  static void put(NewFile& created, const std::string& text) {
    std::FILE* f = created.take();
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    ASSERT_EQ(std::fclose(f), 0);
  }
  /// The names in the test's folder.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      found.insert(entry.path().filename().string());
    return found;
  }
};

TEST_F(NewFileTest, ReplacesTheFileOnlyWhenCommitted) {
  write(name, "old");
  {
    NewFile created(name);
    put(created, "new");
    EXPECT_EQ(testing::contents(name), "old") << "written beside it";
    // The old file and the new one being written.
    EXPECT_EQ(names().size(), 2u);
    ASSERT_TRUE(created.commit());
  }
  EXPECT_EQ(testing::contents(name), "new");
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
}

TEST_F(NewFileTest, AFileNeverCommittedIsRemoved) {
  write(name, "old");
  {
    NewFile created(name);
    put(created, "new");
  }
  {
    // Here the destructor has to close the stream itself before it removes the file.
    NewFile created(name);  // its stream never taken
  }
  EXPECT_EQ(testing::contents(name), "old");
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
  {
    NewFile created(dir + "/fresh.txt");
    put(created, "x");
  }
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"}) << "nor is a file made where none was";
}

TEST_F(NewFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  write(name, "old");
  ASSERT_EQ(chmod(name.c_str(), 0640), 0);
  NewFile created(name);
  put(created, "new");
  ASSERT_TRUE(created.commit());
  struct stat st;
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(NewFileTest, ALinkedFileIsReplacedWhereItStands) {
  std::filesystem::create_directory(dir + "/real");
  const std::string real = dir + "/real/out.txt";
  write(real, "old");
  std::filesystem::create_symlink(real, name);
  NewFile created(name);
  put(created, "new");
  ASSERT_TRUE(created.commit());
  EXPECT_TRUE(std::filesystem::is_symlink(name)) << "the link stays";
  EXPECT_EQ(testing::contents(real), "new");
  // One entry shows that the new file was made and renamed in the folder the link leads to.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/real"),
                          std::filesystem::directory_iterator()), 1);
}

TEST_F(NewFileTest, ADeviceIsWrittenDirectly) {
  if (!std::filesystem::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  NewFile created("/dev/null");
  put(created, "gone");
  // A device has no second file beside it, so commit() has nothing to rename and reports success.
  EXPECT_TRUE(created.commit());
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(NewFileTest, AFolderThatIsMissingGivesNoFile) {
  NewFile created(dir + "/missing/out.txt");
  // Only a name already taken leads to another attempt; a missing folder ends the constructor at
  // the first one, with a null stream.
  EXPECT_EQ(created.take(), nullptr);
  EXPECT_TRUE(created.commit()) << "nothing to move";
}

}  // namespace
}  // namespace quillmoth
