/*
 * Checks that NewFile leaves the file it is to replace untouched until commit(), and that nothing
 * stays beside it when a run ends early. The tests work in a temporary folder and judge the
 * outcome mainly by the text of the files and the names left in that folder. The last two fork a
 * child process: one uses NewFile directly and raises the signal on itself, the other runs the
 * whole program and signals it from the parent. Both then compare the child's exit status with 128
 * plus the signal's number.
 */
#include "driver/new_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

struct NewFileTest : ::testing::Test {
  testing::TempDir temp;
  // Built from temp, so temp has to stay declared before it; name in turn needs dir.
  std::string dir = temp.path();
  std::string name = dir + "/out.txt";


  static void write(const std::string& file, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the caller goes on.
    std::ofstream(file, std::ios::binary) << text;
  }
  // Closes the stream as commit() requires. A failed ASSERT here leaves only this function, not
  // the test that called it.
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
    // The two are out.txt and the new file that has not been moved yet.
    EXPECT_EQ(names().size(), 2u);
    ASSERT_TRUE(created.commit());
  }
  EXPECT_EQ(testing::contents(name), "new");
  // Looked at after the destructor has run, which must not remove a file already committed.
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
}

TEST_F(NewFileTest, AFileNeverCommittedIsRemoved) {
  write(name, "old");
  {
    NewFile created(name);
    put(created, "new");
  }
  {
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
  // The mask drops the file type bits. 0640 differs from the 0644 that a plain new file gets under
  // the common umask 022, so permissions that were not carried over would show.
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
  // One entry means that the new file was made in the linked file's folder and moved within it,
  // with nothing left over.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/real"),
                          std::filesystem::directory_iterator()), 1);
}

TEST_F(NewFileTest, ADeviceIsWrittenDirectly) {
  if (!std::filesystem::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  NewFile created("/dev/null");
  put(created, "gone");
  EXPECT_TRUE(created.commit());
  // A rename over the name would have left a regular file here.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(NewFileTest, AFolderThatIsMissingGivesNoFile) {
  NewFile created(dir + "/missing/out.txt");
  EXPECT_EQ(created.take(), nullptr);
  // Success from commit() does not show that a file was written; a caller has to test take() for
  // null.
  EXPECT_TRUE(created.commit()) << "nothing to move";
}

// The status a child process ended with: its exit status, or -1 when a
// signal ended it.
int exit_status(pid_t child) {
  int raw = 0;
  // The -2 keeps a failed wait apart from both a real exit status and the -1 for death by signal.
  if (waitpid(child, &raw, 0) != child) return -2;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// With the usual numbers 15, 2 and 1 the expected statuses are 143, 130 and 129.
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

TEST_F(NewFileTest, ASignalRemovesTheNewFilesNotYetCommitted) {
  // In a child process: a file replaced and committed, a second one (a
  // template or a patched copy) still being written when the signal comes.
  const std::string copy = dir + "/copy.z5";
  for (int signal_number : kSignals) {
    write(name, "old");
    write(copy, "old copy");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on its own paths, so it never returns into the test runner or
    // runs the fixture's destructors.
    if (child == 0) {
      remove_new_files_on_signals();
      auto first = std::make_unique<NewFile>(name);
      std::FILE* f = first->take();
      // Status 1 means the preparation failed and 2, below, that the signal did not end the
      // process; neither can be taken for 128 plus a signal number.
      if (f == nullptr || std::fputs("new", f) < 0 || std::fclose(f) != 0 || !first->commit()) _exit(1);
      NewFile second(copy);
      // The stream stays open, as it would in the middle of writing.
      if (second.take() == nullptr) _exit(1);
      first.reset();  // its end leaves the second one known to the handler
      std::raise(signal_number);
      _exit(2);
    }
    EXPECT_EQ(exit_status(child), 128 + signal_number) << signal_number;
    EXPECT_EQ(names(), (std::set<std::string>{"copy.z5", "out.txt"})) << signal_number;
    // The first file was committed before the signal, so its new text has to survive the handler.
    EXPECT_EQ(testing::contents(name), "new") << signal_number;
    EXPECT_EQ(testing::contents(copy), "old copy") << signal_number;
  }
}

TEST_F(NewFileTest, ASignalEndsTheProgramWithoutItsNewFile) {
  // The program creates the output's new file, then opens the report: a
  // named pipe without a writer keeps it waiting there for the signal.
  const std::string listing = dir + "/listing.txd", report = dir + "/zinfoobj";
  write(listing, testing::listing_with(" 4f51:  b0  rtrue \n"));
  ASSERT_EQ(mkfifo(report.c_str(), 0600), 0);
  for (int signal_number : kSignals) {
    write(name, "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Keeps the program's messages out of the test's own output.
      if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(1);
      // The output exists already, so -o is needed to keep the program from stopping at its
      // question. execl returns only when it fails.
      execl(QUILLMOTH_BINARY, QUILLMOTH_BINARY, "-o", "-I", report.c_str(), listing.c_str(), name.c_str(),
            static_cast<char*>(nullptr));
      _exit(1);
    }
    // A minute is far more than the program takes to get there.
    bool waiting = false;
    for (int i = 0; i < 6000 && !waiting; ++i) {
      // The listing, the pipe and the old output make three names; the fourth is the new file.
      waiting = names().size() == 4;
      if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(waiting) << "no new file beside the output";
    // Sent even when the wait above failed, so that the child does not stay blocked on the pipe
    // and hang the waitpid that follows.
    kill(child, signal_number);
    EXPECT_EQ(exit_status(child), 128 + signal_number) << signal_number;
    EXPECT_EQ(names(), (std::set<std::string>{"listing.txd", "out.txt", "zinfoobj"})) << signal_number;
    EXPECT_EQ(testing::contents(name), "old") << signal_number;
  }
}

}  // namespace
}  // namespace quillmoth
