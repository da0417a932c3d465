/*
 * Runs patch mode on files in a temporary folder and checks the exit status, the console text and
 * the bytes of the story and the copy. A test usually writes its input files, calls patch(), which
 * puts real paths in place of the words STORY and COPY, and reads the results back with
 * contents(). Refusals are also checked for what they leave behind. One test starts the built
 * program instead, because the file size limit it sets holds for a whole process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/patch.h"
#include "tests/test_support.h"
#include "text/stream.h"

namespace quillmoth {
namespace {

/// What one patch run gave.
struct Ran {
  int status = 0;
  std::string console;
};

class PatchTest : public ::testing::Test {
 protected:
  // Only names are set here. No file is made, so a test can start with the story or the copy
  // missing.
  void SetUp() override {
    dir_ = temp_.path();
    story_ = dir_ + "/story.z5";
    copy_ = dir_ + "/copy.z5";
  }

  static void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string contents(const std::string& name) {
    std::string text;
    // The marker keeps an unreadable file apart from an empty one, which gives "".
    return read_whole_file(name, text) ? text : "<missing>";
  }
  static bool exists(const std::string& name) { return std::filesystem::exists(name); }

  /// Runs the patch mode on `words`, where "STORY" and "COPY" stand for the
  /// test's two file names.
  Ran patch(std::vector<std::string> words, bool decimal = false,
            std::size_t input_limit = kMaxInput) const {
    std::vector<const char*> argv;
    for (std::string& w : words) {
      if (w == "STORY") w = story_;
      if (w == "COPY") w = copy_;
    }
    // The pointers are taken in a second loop, once every word has its final text, because
    // assigning a path to a string can move its characters. They stay valid through the run since
    // words is this function's own copy.
    for (const std::string& w : words) argv.push_back(w.c_str());
    std::ostringstream console;
    const int status =
        run_patch(static_cast<int>(argv.size()), argv.data(), decimal, console, input_limit);
    return {status, console.str()};
  }

  testing::TempDir temp_;
  std::string dir_, story_, copy_;
};

TEST_F(PatchTest, LargeStoryKeepsEveryByteButTheRun) {
  std::string story(100000, '\0');
  // Neighbouring bytes differ by 7 and the pattern repeats only after 256 bytes, so a tail shifted
  // by a few bytes would show. At 0x12345 the story holds 230, 237 and 244, all different from the
  // 10, 11 and 12 written there.
  for (std::size_t i = 0; i < story.size(); ++i) story[i] = static_cast<char>(i * 7 + 3);
  write_file(story_, story);
  // The copy takes the place of an existing file: none of its longer text remains.
  write_file(copy_, std::string(200000, 'x'));

  const Ran ran = patch({"STORY", "COPY", "012345", "0a", "0b", "0c"});

  std::string expected = story;
  expected[0x12345] = 10;
  expected[0x12346] = 11;
  expected[0x12347] = 12;
  EXPECT_EQ(ran.status, 0);
  // The address is printed as a number, so the leading zero of 012345 is gone, and the hex values
  // appear in decimal.
  EXPECT_EQ(ran.console, "Patching at 12345 with 10,11, and 12.");
  EXPECT_EQ(contents(copy_), expected);
  EXPECT_EQ(contents(story_), story);
}

TEST_F(PatchTest, CopyAndConsoleText) {
  struct Case {
    const char* name;
    std::string story;
    std::vector<std::string> operands;  // the address and the values
    bool decimal;
    std::string copy;
    const char* console;
  };
  // A single value shows two spaces before "and": the heading ends with one and the last value
  // begins with another. Decimal 300 is 0x12c, so the console shows 300 while the byte 0x2c is
  // written; 32767 is 0x7fff and leaves 0xff. "def" is a separate literal because the \x2c escape
  // would otherwise take its letters as more hex digits. In the last row three values start at
  // address 2 of a three-byte story: the first replaces c and the other two make the copy five
  // bytes long.
  const Case cases[] = {
      {"one value", "abcdef", {"000002", "7a"}, false, "abzdef", "Patching at 2 with  and 122."},
      {"first byte", "abc", {"000000", "41"}, false, "Abc", "Patching at 0 with  and 65."},
      {"decimal, low 8 bits written", "abcdef", {"000001", "200", "300"}, true,
       std::string("a\xc8\x2c") + "def", "Patching at 1 with 200, and 300."},
      {"decimal bounds", "abc", {"000000", "0", "32767"}, true, std::string("\0\xff", 2) + "c",
       "Patching at 0 with 0, and 32767."},
      {"address at the end appends", "abc", {"000003", "01", "02"}, false, "abc\x01\x02",
       "Patching at 3 with 1, and 2."},
      {"empty story", "", {"000000", "2a"}, false, "*", "Patching at 0 with  and 42."},
      {"run past the end", "abc", {"000002", "ff", "10", "20"}, false, "ab\xff\x10\x20",
       "Patching at 2 with 255,16, and 32."},
  };
  for (const Case& c : cases) {
    write_file(story_, c.story);
    std::vector<std::string> words = {"STORY", "COPY"};
    words.insert(words.end(), c.operands.begin(), c.operands.end());
    const Ran ran = patch(words, c.decimal);
    EXPECT_EQ(ran.status, 0) << c.name;
    EXPECT_EQ(ran.console, c.console) << c.name;
    EXPECT_EQ(contents(copy_), c.copy) << c.name;
    EXPECT_EQ(contents(story_), c.story) << c.name;
  }
}

TEST_F(PatchTest, UnusableWordsAreRefusedBeforeAnyFileIsMade) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    bool decimal;
  };
  // 32768 is one above the highest decimal value. The twenty-digit number is refused at its fifth
  // digit, when the value first passes 32767, so it never overflows. The last row differs from the
  // others: its words are well formed, and it is refused only after the story is read, because 7
  // is past the end of six bytes. Address 6 would append.
  const Case cases[] = {
      {"story only", {"STORY"}, false},
      {"no address", {"STORY", "COPY"}, false},
      {"no value", {"STORY", "COPY", "000001"}, false},
      {"address of five digits", {"STORY", "COPY", "00001", "0a"}, false},
      {"address of seven digits", {"STORY", "COPY", "0000010", "0a"}, false},
      {"address in upper case", {"STORY", "COPY", "00000A", "0a"}, false},
      {"address not hex", {"STORY", "COPY", "00000g", "0a"}, false},
      {"value of one digit", {"STORY", "COPY", "000001", "a"}, false},
      {"value of three digits", {"STORY", "COPY", "000001", "0a0"}, false},
      {"value in upper case", {"STORY", "COPY", "000001", "0A"}, false},
      {"later value not hex", {"STORY", "COPY", "000001", "01", "zz"}, false},
      {"decimal with a letter", {"STORY", "COPY", "000001", "12a"}, true},
      {"decimal hex pair", {"STORY", "COPY", "000001", "0a"}, true},
      {"decimal empty", {"STORY", "COPY", "000001", ""}, true},
      {"decimal negative", {"STORY", "COPY", "000001", "-1"}, true},
      {"decimal too large", {"STORY", "COPY", "000001", "32768"}, true},
      {"decimal very long", {"STORY", "COPY", "000001", "99999999999999999999"}, true},
      {"address beyond the end", {"STORY", "COPY", "000007", "01"}, false},
  };
  const std::string story = "abcdef";
  write_file(story_, story);
  for (const Case& c : cases) {
    const Ran ran = patch(c.words, c.decimal);
    EXPECT_EQ(ran.status, 1) << c.name;
    // With a start position of 0, rfind can match only at the beginning, so this tests for a
    // prefix.
    EXPECT_EQ(ran.console.rfind("Sorry, ", 0), 0u) << c.name << ": " << ran.console;
    // The first newline is also the last character, so the message is a single line.
    EXPECT_EQ(ran.console.find('\n'), ran.console.size() - 1) << c.name << ": " << ran.console;
    EXPECT_FALSE(exists(copy_)) << c.name;
    EXPECT_EQ(contents(story_), story) << c.name;
  }
}

TEST_F(PatchTest, WordsAreCheckedBeforeTheStoryIsOpened) {
  // No story file exists here. Were it opened before the words are checked, the status would be 2
  // for the missing file.
  const Ran ran = patch({"STORY", "COPY", "000001", "0A"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.console.rfind("Sorry, ", 0), 0u) << ran.console;
}

TEST_F(PatchTest, MissingStory) {
  const Ran ran = patch({"STORY", "COPY", "000000", "01"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.console, "Sorry, can't find input file. Exiting...\n");
  EXPECT_FALSE(exists(copy_));
}

TEST_F(PatchTest, StoryLargerThanTheLimitIsRefused) {
  if (!exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  // /dev/zero never ends, so the run returns only because reading stops on account of the limit.
  const Ran endless = patch({"/dev/zero", "COPY", "000000", "01"}, false, 4096);
  EXPECT_EQ(endless.status, 2);
  EXPECT_EQ(endless.console, "Sorry, the file /dev/zero is larger than 4096 bytes, more than any "
                             "listing, report or story. Exiting...\n");
  EXPECT_FALSE(exists(copy_));
  // One byte over the limit is refused, while the story of exactly 4096 bytes further down is
  // accepted.
  write_file(story_, std::string(4097, 'x'));
  EXPECT_EQ(patch({"STORY", "COPY", "000000", "01"}, false, 4096).status, 2);
  EXPECT_FALSE(exists(copy_));
  write_file(story_, std::string(4096, 'x'));
  EXPECT_EQ(patch({"STORY", "COPY", "000000", "01"}, false, 4096).status, 0);
  EXPECT_EQ(contents(copy_), "\x01" + std::string(4095, 'x'));
}

TEST_F(PatchTest, CopyThatIsTheStoryIsRefused) {
  const std::string story = "abcdef";
  write_file(story_, story);
  const std::string linked = dir_ + "/linked.z5";
  ASSERT_EQ(link(story_.c_str(), linked.c_str()), 0);
  // The same path, the same path with an extra "./" and a hard link all lead to one file.
  // Comparing the names as text would miss the last two.
  for (const std::string& copy : {story_, dir_ + "/./story.z5", linked}) {
    const Ran ran = patch({"STORY", copy, "000001", "0a"});
    EXPECT_EQ(ran.status, 1) << copy;
    EXPECT_EQ(ran.console.rfind("Sorry, ", 0), 0u) << copy << ": " << ran.console;
    EXPECT_EQ(contents(story_), story) << copy;
  }
}

TEST_F(PatchTest, CopyThatCannotBeCreated) {
  write_file(story_, "abc");
  // The story is readable, so the run gets as far as creating the copy and fails there, before
  // "Patching at" is printed.
  const std::string copy = dir_ + "/missing/copy.z5";
  const Ran ran = patch({"STORY", copy, "000000", "01"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.console,
            "Sorry, can't create the copy file. Exiting...\n"
            "For help, run Quillmoth with no parameters...\n");
  EXPECT_FALSE(exists(copy));
}

TEST_F(PatchTest, AnExistingCopyIsReplacedOnlyByAWholeCopy) {
  write_file(story_, "abcdef");
  const std::string kept = "keep me";
  struct Case {
    const char* name;
    std::vector<std::string> words;
    int status;
    std::string copy;  // what the copy file holds afterwards
  };
  // The rows that fail stop at different stages, from the words to the size of the story, and all
  // of them before the copy is created. Only the last row may change what the copy holds.
  const Case cases[] = {
      {"no value", {"STORY", "COPY", "000001"}, 1, kept},
      {"missing story", {dir_ + "/none", "COPY", "000001", "7a"}, 2, kept},
      {"address beyond the end", {"STORY", "COPY", "000007", "7a"}, 1, kept},
      {"story too large", {"/dev/zero", "COPY", "000001", "7a"}, 2, kept},
      {"copy written", {"STORY", "COPY", "000001", "7a"}, 0, "azcdef"},
  };
  for (const Case& c : cases) {
    write_file(copy_, kept);
    EXPECT_EQ(patch(c.words, false, 4096).status, c.status) << c.name;
    EXPECT_EQ(contents(copy_), c.copy) << c.name;
    // The two entries are the story and the copy.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()), 2)
        << c.name << ": no other file is left behind";
  }
}

TEST_F(PatchTest, ACopyThatFailsPartWayLeavesTheExistingOneAsItWas) {
  // The shell's file size limit of 1 KiB makes the write fail part way; its
  // signal is ignored so that the write reports it.
  write_file(story_, std::string(4096, 's'));
  write_file(copy_, "keep me");
  // exec puts the program in the shell's place, so it inherits the limit and the ignored signal,
  // and its exit status is the one that comes back.
  const std::string command = "bash -c \"trap '' XFSZ; ulimit -f 1; exec " +
                              std::string(QUILLMOTH_BINARY) + " -p " + story_ + " " + copy_ +
                              " 000000 01\" >" + dir_ + "/console </dev/null";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not an exit code; -1 stands for a program that did not exit
  // normally.
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
  // The heading and the value are printed before the file is written, so the failure message
  // follows them on a new line.
  EXPECT_EQ(contents(dir_ + "/console"), "Patching at 0 with  and 1.\nSorry, the copy " + copy_ +
                                             " could not be written in full. Exiting...\n");
  EXPECT_EQ(contents(copy_), "keep me");
  // Story, copy and console output: the partly written file was removed when the NewFile was
  // destroyed uncommitted.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                          std::filesystem::directory_iterator()), 3);
}

TEST_F(PatchTest, FailedWriteIsReported) {
  if (!exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail the write";
  write_file(story_, "abc");
  // /dev/full can be opened but fails every write. Three bytes fit in the stream's buffer, so the
  // error normally appears only when fclose flushes them, which is why run_patch checks that
  // result too.
  const Ran ran = patch({"STORY", "/dev/full", "000000", "01"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.console.rfind("Patching at 0 with  and 1.\nSorry, ", 0), 0u) << ran.console;
}

}  // namespace
}  // namespace quillmoth
