/*
 * Runs check_story on made-up stories whose expected outcome is known. made_story() builds the
 * story and report_of() copies its header fields into a matching report; a test then alters the
 * story's bytes, the report, both or neither before the two are compared. The report is filled
 * from the made story, not from the bytes handed to check_story, so a byte changed later never
 * reaches the report and shows up as a fault or as another sum.
 */
#include "knowledge/story_check.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

using Outcome = StoryCheck::Outcome;

// The header of the report Infodump writes for `made`.
StoryReport report_of(const testing::MadeStory& made) {
  StoryReport r;
  r.version = made.version;
  r.release = made.release;
  r.serial = made.serial;
  r.file_size = made.length;
  r.checksum = made.checksum();
  return r;
}

// Four nonzero bytes in the globals table give the story a small checksum that can be worked out
// by hand: 0x01 + 0x02 + 0x03 + 0x04 = 0x0a.
testing::MadeStory made_story() {
  testing::MadeStory made;
  made.globals = {0x0102, 0x0304};
  return made;
}

TEST(StoryCheckTest, TheReportsStory) {
  const testing::MadeStory made = made_story();
  const StoryCheck check = check_story(StoryFile(made.bytes()), report_of(made));
  EXPECT_EQ(check.outcome, Outcome::kSame);
  EXPECT_TRUE(check.faults.empty());
  // The compiler pads a story file beyond the length its header gives.
  EXPECT_EQ(check_story(StoryFile(made.bytes() + std::string(0x200, '\x07')), report_of(made)).outcome,
            Outcome::kSame);
}

TEST(StoryCheckTest, EachDifferenceIsNamed) {
  // Made-up story: version 5, release 1, serial 250103, length 00200,
  // checksum 000a (1 + 2 + 3 + 4).
  struct Case {
    const char* name;
    // A plain function pointer is enough because none of the lambdas below captures anything.
    void (*change_report)(StoryReport&);
    uint32_t changed_byte;  // a story byte made 0x55, 0 for none
    std::vector<std::string> faults;
  };
  const Case cases[] = {
      {"version", [](StoryReport& r) { r.version = 3; }, 0, {"its version is 5, the report's 3"}},
      {"release", [](StoryReport& r) { r.release = 2; }, 0, {"its release is 1, the report's 2"}},
      {"serial", [](StoryReport& r) { r.serial = "250102"; }, 0, {"its serial number is 250103, the report's 250102"}},
      {"length", [](StoryReport& r) { r.file_size = 0x1f0; }, 0, {"its length is 00200, the report's 001f0"}},
      {"checksum", [](StoryReport& r) { r.checksum = 0xfce1; }, 0, {"its checksum is 000a, the report's fce1"}},
      {"two fields",
       [](StoryReport& r) {
         r.release = 9;
         r.checksum = 0x10;
       },
       0,
       {"its release is 1, the report's 9", "its checksum is 000a, the report's 0010"}},
      {"a byte of the serial number", [](StoryReport&) {}, 0x17,
       {"its serial number is 25010U, the report's 250103"}},
      // What the report leaves out is not compared.
      {"no release, serial, length or checksum",
       [](StoryReport& r) {
         // The version is still compared and agrees. The changed serial byte must raise no fault,
         // since the report's serial number is empty.
         r.release.reset();
         r.serial.clear();
         r.file_size.reset();
         r.checksum.reset();
       },
       0x17,
       {}},
  };
  for (const Case& c : cases) {
    const testing::MadeStory made = made_story();
    std::string bytes = made.bytes();
    // Byte 0x17 is the last of the serial number, so 0x55 ('U') turns 250103 into 25010U. As 0
    // stands for no change, byte 0 itself cannot be altered through this table.
    if (c.changed_byte != 0) bytes[c.changed_byte] = 0x55;
    StoryReport report = report_of(made);
    c.change_report(report);
    const StoryCheck check = check_story(StoryFile(bytes), report);
    // Compares the whole list, so an extra fault or a wrong order fails too: the release must come
    // before the checksum.
    EXPECT_EQ(check.faults, c.faults) << c.name;
    EXPECT_EQ(check.outcome, c.faults.empty() ? Outcome::kSame : Outcome::kDiffers) << c.name;
  }
}

// A byte after the header changed (as patch mode changes a copy, keeping
// its checksum): the header agrees with the report, the sum is said.
TEST(StoryCheckTest, ABytesSumOtherThanTheChecksumIsSaidNotRefused) {
  const testing::MadeStory made = made_story();
  std::string bytes = made.bytes();
  const StoryCheck same = check_story(StoryFile(bytes), report_of(made));
  EXPECT_FALSE(same.other_sum.has_value());
  // 0x1ff is the last byte that the length of 0x200 covers, so it still counts: 0x0a + 0x55 =
  // 0x5f.
  bytes[0x1ff] = 0x55;
  const StoryCheck check = check_story(StoryFile(bytes), report_of(made));
  EXPECT_EQ(check.outcome, Outcome::kSame);
  EXPECT_TRUE(check.faults.empty());
  EXPECT_EQ(check.other_sum, 0x5f);
}

TEST(StoryCheckTest, ASerialNumberThatIsNoTextIsShownSo) {
  testing::MadeStory made = made_story();
  // The literal is split because a hex escape takes in every hex digit that follows, so "\x7f03"
  // would be read as one character. The explicit length gives the six bytes of a serial number.
  made.serial = std::string("25\x01\x7f" "03", 6);
  StoryReport report = report_of(made);
  // report_of() has copied the unprintable serial number, which would agree with the story's; a
  // different one is needed to get the fault message.
  report.serial = "250103";
  EXPECT_EQ(check_story(StoryFile(made.bytes()), report).faults,
            std::vector<std::string>{"its serial number is 25??03, the report's 250103"});
}

TEST(StoryCheckTest, AReportWithoutHeaderChecksNothing) {
  const testing::MadeStory made = made_story();
  std::string bytes = made.bytes();
  // Even with a byte altered inside the summed range, a report without a header gives kUnchecked,
  // neither kSame nor kDiffers.
  bytes[0x100] = 1;
  const StoryCheck check = check_story(StoryFile(bytes), StoryReport{});
  EXPECT_EQ(check.outcome, Outcome::kUnchecked);
  EXPECT_TRUE(check.faults.empty());
}

TEST(StoryCheckTest, AFileShorterThanItsHeaderIsBroken) {
  const testing::MadeStory made = made_story();
  const std::string bytes = made.bytes();
  struct Case {
    std::size_t size;
    const char* fault;
  };
  // Sizes on both sides of each limit: 63 lacks one byte of the header, 64 holds the header but
  // nothing after it, and 511 lacks one byte of the length.
  const Case cases[] = {
      {0, "it holds 0 bytes, fewer than the 64 of a story file's header"},
      {63, "it holds 63 bytes, fewer than the 64 of a story file's header"},
      {64, "it holds 64 bytes, fewer than the 512 its header gives"},
      {511, "it holds 511 bytes, fewer than the 512 its header gives"},
  };
  // Broken whatever the report: with its header and without.
  for (const StoryReport& report : {report_of(made), StoryReport{}}) {
    for (const Case& c : cases) {
      const StoryCheck check = check_story(StoryFile(bytes.substr(0, c.size)), report);
      EXPECT_EQ(check.outcome, Outcome::kBroken) << c.size;
      EXPECT_EQ(check.faults, std::vector<std::string>{c.fault}) << c.size;
    }
  }
}

}  // namespace
}  // namespace quillmoth
