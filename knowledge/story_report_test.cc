/*
 * Checks read_story_report by giving it small reports held in strings and comparing the parsed
 * header fields and objects with the values written there. One test fills a StoryReport by hand
 * instead, since made_by_inform6 depends only on inform_version and objects. Where a test indexes
 * into objects, an ASSERT_EQ on the size comes first, so a short list ends the test before an
 * access out of range. The tests share only constant data and can run in any order.
 */
#include "knowledge/story_report.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmoth {
namespace {

// Lines of own-bare-v5's report, with a made-up object 6 whose short name
// holds quotes and a verb action section.
const char kReport[] =
    "\nStory file is bare.z5\n\n    **** Story file header ****\n\n"
    "Z-code version:           5\n"
    "Interpreter flags:        None\n"
    "Release number:           1\n"
    "Serial number:            250103\n"
    "File size:                00ddc\n"
    "Checksum:                 fce1\n"
    "Inform Version:           6.41\n\n"
    "    **** Objects ****\n\n  Object count = 6\n\n"
    "  1. Attributes: None\n"
    "     Parent object:   0  Sibling object:   0  Child object:   5\n"
    "     Property address: 0214\n"
    "         Description: \"Class\"\n"
    "          Properties:\n\n"
    "  2. Attributes: None\n"
    "     Parent object:   0  Sibling object:   0  Child object:   0\n"
    "         Description: \"Object\"\n\n"
    "  3. Attributes: None\n"
    "         Description: \"Routine\"\n\n"
    "  4. Attributes: None\n"
    "         Description: \"String\"\n\n"
    "  5. Attributes: 1, 3\n"
    "     Parent object:   1  Sibling object:   8  Child object:   0\n"
    "     Property address: 0283\n"
    "         Description: \"small lamp\"\n"
    "          Properties:\n"
    "              [ 6] 03 41 \n"
    "              [ 5] 00 03 \n"
    "              [12] 00 05 \n\n"
    "  6. Attributes: 0\n"
    "     Parent object:   5  Sibling object:   0  Child object:   0\n"
    "         Description: \"button labeled \"PLAY\"\"\n\n"
    "    **** Verb action routines ****\n\n  Action table entries = 3\n\n"
    "action# action-routine \"verb...\"\n\n"
    "  0. 11370  \"l\"\n  1. 11e7c  \"answer topic to creature\"\n";

TEST(StoryReportTest, TheHeaderAndTheObjects) {
  const StoryReport r = read_story_report(kReport);
  EXPECT_EQ(r.version, 5);
  EXPECT_EQ(r.release, 1u);
  EXPECT_EQ(r.serial, "250103");
  EXPECT_EQ(r.file_size, 0xddcu);
  EXPECT_EQ(r.checksum, 0xfce1u);
  // The count stands after the "Verb action routines" heading has ended the objects section; the
  // reader looks for it before it asks whether it is in that section.
  EXPECT_EQ(r.action_entries, 3u);
  ASSERT_EQ(r.objects.size(), 6u);
  EXPECT_EQ(r.objects[0].description, "Class");
  EXPECT_EQ(r.objects[0].parent, 0u);
  EXPECT_EQ(r.objects[2].description, "Routine");
  const ReportObject& lamp = r.objects[4];
  EXPECT_EQ(lamp.number, 5u);
  EXPECT_EQ(lamp.parent, 1u);
  // No object 8 is in this report: links are stored as the numbers read and are not looked up in
  // the list.
  EXPECT_EQ(lamp.sibling, 8u);
  EXPECT_EQ(lamp.child, 0u);
  EXPECT_EQ(r.objects[0].child, 5u);
  EXPECT_EQ(lamp.description, "small lamp");
  EXPECT_EQ(lamp.attributes, (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(lamp.properties, (std::vector<uint32_t>{6, 5, 12}));
  // Bytes 03 41 join high byte first, 3 * 256 + 65 = 0x0341; the three properties' words follow
  // one another with no mark between them.
  EXPECT_EQ(lamp.property_words, (std::vector<uint16_t>{0x0341, 0x0003, 0x0005}));
  EXPECT_EQ(r.objects[5].description, "button labeled \"PLAY\"");
  // Attribute 0 is a real entry, unlike "None", which gives an empty list.
  EXPECT_EQ(r.objects[5].attributes, (std::vector<uint32_t>{0}));
  EXPECT_EQ(r.objects[5].parent, 5u);
  EXPECT_TRUE(r.inform_classes());
  EXPECT_EQ(r.inform_version, "6.41");
  EXPECT_TRUE(r.made_by_inform6());
}

// Variables f9 to ff are the compiler's where Inform 6 made the story: the
// header's Inform version says so, or without a header the class objects.
TEST(StoryReportTest, WhetherInform6MadeTheStory) {
  StoryReport r;
  r.version = 3;
  EXPECT_FALSE(r.made_by_inform6());  // a header without an Inform version: zork1
  r.inform_version = "6.15";
  EXPECT_TRUE(r.made_by_inform6());
  r.inform_version = "5.12";
  EXPECT_FALSE(r.made_by_inform6());
  // Starting afresh drops the "5.12", so the next results rest on the objects alone.
  r = StoryReport{};
  EXPECT_FALSE(r.made_by_inform6());  // no header, no class objects
  // The number is worked out before the push, so the four get 1 to 4, which inform_classes
  // requires along with the names in this order.
  for (const char* c : {"Class", "Object", "Routine", "String"})
    r.objects.push_back({static_cast<uint32_t>(r.objects.size() + 1), 0, c, {}, {}});
  EXPECT_TRUE(r.made_by_inform6());
  r.version = 5;
  EXPECT_TRUE(r.made_by_inform6());  // a header that shows no version, the class objects
}

TEST(StoryReportTest, AReportWithoutHeaderOrClassObjectsAndWithLinesEndingInCrLf) {
  std::string report =
      "    **** Objects ****\r\n\r\n  Object count = 2\r\n\r\n"
      "  1. Attributes: 6, 9\r\n     Parent object:   2  Sibling object:  40  Child object: 132\r\n"
      "         Description: \"forest\"\r\n"
      "  2. Attributes: None\r\n         Description: \"\"\r\n";
  const StoryReport r = read_story_report(report);
  EXPECT_EQ(r.version, 0);
  EXPECT_FALSE(r.release.has_value());
  EXPECT_EQ(r.serial, "");
  EXPECT_FALSE(r.file_size.has_value());
  EXPECT_FALSE(r.checksum.has_value());
  EXPECT_FALSE(r.action_entries.has_value());
  ASSERT_EQ(r.objects.size(), 2u);
  EXPECT_EQ(r.objects[0].description, "forest");
  EXPECT_EQ(r.objects[0].parent, 2u);
  EXPECT_EQ(r.objects[0].sibling, 40u);
  EXPECT_EQ(r.objects[0].child, 132u);
  EXPECT_EQ(r.objects[0].attributes, (std::vector<uint32_t>{6, 9}));
  // After the opening quote only the closing one is left, found at position 0, so the text before
  // it is empty.
  EXPECT_EQ(r.objects[1].description, "");
  EXPECT_FALSE(r.inform_classes());
  EXPECT_TRUE(read_story_report("").objects.empty());
}

TEST(StoryReportTest, ObjectsAboveWhatAStoryCanHaveAreLeftOut) {
  struct Case {
    const char* name;
    const char* version_line;
    std::vector<uint32_t> kept;
    std::vector<uint32_t> left_out;
  };
  // The numbers lie on both sides of 255 and 65535. 99999999999 is held at 4294967295 while read,
  // so that value appears twice in left_out: duplicates are kept.
  const Case kCases[] = {
      {"no header", "", {1, 255, 256, 65535}, {65536, 20000000, 4294967295u, 4294967295u}},
      {"version 3", "Z-code version:           3\n", {1, 255}, {256, 65535, 65536, 20000000, 4294967295u, 4294967295u}},
      {"version 4", "Z-code version:           4\n", {1, 255, 256, 65535}, {65536, 20000000, 4294967295u, 4294967295u}},
  };
  for (const Case& c : kCases) {
    std::string report = std::string(c.version_line) + "    **** Objects ****\n";
    // The last number is beyond 32 bits.
    for (const char* n : {"1", "255", "256", "65535", "65536", "20000000", "4294967295", "99999999999"})
      report += "  " + std::string(n) + ". Attributes: None\n         Description: \"thing " + n + "\"\n";
    const StoryReport r = read_story_report(report);
    std::vector<uint32_t> kept;
    for (const ReportObject& o : r.objects) kept.push_back(o.number);
    EXPECT_EQ(kept, c.kept) << c.name;
    EXPECT_EQ(r.left_out, c.left_out) << c.name;
    // Left-out objects are removed after the whole report is read, so their description lines do
    // not overwrite the last kept object's: "thing 255" for version 3.
    EXPECT_EQ(r.objects.back().description, "thing " + std::to_string(c.kept.back())) << c.name;
  }
}

}  // namespace
}  // namespace quillmoth
