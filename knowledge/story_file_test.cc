#include "knowledge/story_file.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

TEST(StoryFileTest, TheHeadersFields) {
  testing::MadeStory made;
  made.version = 3;
  made.release = 88;
  made.serial = "840726";
  made.globals = {0x1234, 0, 0xffff};
  made.length = 0x100;
  const StoryFile story(made.bytes());
  ASSERT_TRUE(story.has_header());
  EXPECT_EQ(story.size(), 0x100u);
  EXPECT_EQ(story.version(), 3);
  EXPECT_EQ(story.release(), 88);
  EXPECT_EQ(story.serial(), "840726");
  EXPECT_EQ(story.globals_address(), 0x40);
  EXPECT_EQ(story.length(), 0x100u);
  // 0x12 + 0x34 + 0xff + 0xff
  EXPECT_EQ(story.checksum(), 0x244);
  EXPECT_EQ(story.sum_of_bytes(), 0x244);
  EXPECT_EQ(story.global(0x10), 0x1234);
  EXPECT_EQ(story.global(0x11), 0);
  EXPECT_EQ(story.global(0x12), 0xffff);
}

TEST(StoryFileTest, TheLengthWordCountsInTheVersionsUnit) {
  struct Case {
    int version;
    uint32_t scale;
  };
  const Case cases[] = {{0, 2}, {1, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 8}, {8, 8}, {9, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(length_scale(c.version), c.scale) << c.version;
    std::string bytes(64, '\0');
    bytes[0] = static_cast<char>(c.version);
    bytes[0x1b] = 3;
    EXPECT_EQ(StoryFile(bytes).length(), 3 * c.scale) << c.version;
  }
}

// Every read of a file too short for it gives nothing, or 0 for a header
// field, never a byte from beyond the file.
TEST(StoryFileTest, NoReadGoesPastTheEnd) {
  const StoryFile empty;
  EXPECT_FALSE(empty.has_header());
  EXPECT_EQ(empty.byte(0), std::nullopt);
  EXPECT_EQ(empty.word(0), std::nullopt);
  EXPECT_EQ(empty.version(), 0);
  EXPECT_EQ(empty.release(), 0);
  EXPECT_EQ(empty.serial(), "");
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_EQ(empty.sum_of_bytes(), std::nullopt);
  EXPECT_EQ(empty.global(0x10), std::nullopt);

  const StoryFile three(std::string("\x05\x00\x07", 3));
  struct Case {
    uint32_t address;
    std::optional<uint8_t> byte;
    std::optional<uint16_t> word;
  };
  const Case cases[] = {
      {0, 5, 0x0500},          {1, 0, 0x0007},          {2, 7, std::nullopt},
      {3, std::nullopt, std::nullopt}, {0xffffffff, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(three.byte(c.address), c.byte) << c.address;
    EXPECT_EQ(three.word(c.address), c.word) << c.address;
  }
  EXPECT_EQ(three.version(), 5);
  EXPECT_EQ(three.release(), 0) << "word 2 lacks its low byte";
  EXPECT_EQ(three.globals_address(), 0);

  // A serial number cut short by the end of the file.
  std::string bytes(0x15, '\0');
  bytes.replace(0x12, 3, "250");
  EXPECT_EQ(StoryFile(bytes).serial(), "250");
}

TEST(StoryFileTest, GlobalsOutsideTheTableOrTheFile) {
  testing::MadeStory made;
  made.globals = {1, 2};
  made.length = 0x44;
  std::string bytes = made.bytes();
  const StoryFile story(bytes);
  EXPECT_EQ(story.global(0x0f), std::nullopt) << "a local, not a global";
  EXPECT_EQ(story.global(0x100), std::nullopt);
  EXPECT_EQ(story.global(0x11), 2);
  EXPECT_EQ(story.global(0x12), std::nullopt) << "beyond the end of the file";
  // A globals table at the file's last byte, and one at the last address.
  bytes[0x0c] = 0x00;
  bytes[0x0d] = 0x43;
  EXPECT_EQ(StoryFile(bytes).global(0x10), std::nullopt);
  bytes[0x0c] = static_cast<char>(0xff);
  bytes[0x0d] = static_cast<char>(0xff);
  EXPECT_EQ(StoryFile(bytes).global(0xff), std::nullopt);
}

TEST(StoryFileTest, TheSumNeedsTheWholeLength) {
  testing::MadeStory made;
  made.globals = {0x0101};
  made.length = 0x80;
  std::string bytes = made.bytes();
  EXPECT_EQ(StoryFile(bytes).sum_of_bytes(), 2);
  // Padding after the length is not summed.
  EXPECT_EQ(StoryFile(bytes + std::string(0x80, '\x01')).sum_of_bytes(), 2);
  EXPECT_EQ(StoryFile(bytes.substr(0, 0x7f)).sum_of_bytes(), std::nullopt) << "shorter than its header says";
  // A header that gives no length (the earliest stories) covers no bytes.
  bytes[0x1a] = bytes[0x1b] = 0;
  EXPECT_EQ(StoryFile(bytes).sum_of_bytes(), std::nullopt);
  // The sum is taken mod 65536.
  std::string full(64, '\0');
  full[0] = 5;
  full[0x1a] = 0x01;  // 0x100 words of 4: 1024 bytes
  full += std::string(1024 - 64, '\xff');
  EXPECT_EQ(StoryFile(full).sum_of_bytes(), (960 * 255) % 65536);
}

}  // namespace
}  // namespace quillmoth
