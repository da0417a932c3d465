/*
 * Tests the facts gathered from a listing and a report, and the helpers that read strings, names
 * and numbers. The fixture's gather() loads both texts into member streams and runs
 * gather_story_facts, which fills the shared facts, out and console. Expected positions are worked
 * out from the same texts with start_of(), so they follow the test data. Facts are not cleared
 * between calls, so a test that gathers repeatedly has to reset them itself.
 */
#include "knowledge/story_facts.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

struct FactsTest : ::testing::Test {
  // Declared before scan, which is constructed from it; members are initialized in the order of
  // their declaration.
  Output out;
  Scanner scan{out};
  std::ostringstream console;
  StoryFacts facts;
  Stream listing, report;

  void gather(std::string listing_text, std::string report_text) {
    listing = Stream(std::move(listing_text));
    report = Stream(std::move(report_text));
    FactSources io{scan, listing, report, out, console};
    gather_story_facts(facts, io);
  }
  // 15 bytes before the end of the first `text` at or after `from`.
  static int32_t start_of(const std::string& data, const std::string& text, std::size_t from = 0) {
    // A missing text gives -16 because start_position subtracts 15 from the scanner's -1 without
    // checking it. A text found near the start can be negative too: ": S001 \"" has 8 characters,
    // so at offset 0 it gives 8 - 15 = -7.
    std::size_t at = data.find(text, from);
    return at == std::string::npos ? -16 : static_cast<int32_t>(at + text.size() - 15);
  }
};

// The order matters: the attribute and property names are searched from the first string line, and
// "Pronouns" only from the property names on. Both "male" and "before" are present, so that "male"
// is seen to win.
const char* const kStrings =
    " 5000: S001 \"first\"\n"
    " 5004: S002 \" / Inform v\"\n"
    " 5008: S003 \"6/7\"\n"
    " 500c: S004 \"animate\"\n"
    " 5010: S005 \"male\"\n"
    " 5014: S006 \"before\"\n"
    " 5018: S007 \"Pronouns\"\n"
    " 501c: S008 \"Take\"\n";

TEST_F(FactsTest, GathersEveryFactInOrder) {
  std::string l = testing::listing_with(" 4f51:  rtrue\n", kStrings);
  std::string r = testing::report_with({"Brass Lantern", "box"}, "250103") +
                  "\n    **** Verb action routines ****\n\n  0. 11370  \"l\"\n";
  gather(l, r);
  EXPECT_EQ(out.text(), "![Maximum Objects:2]\n\n");
  EXPECT_EQ(console.str(),
            "\n!High Address:5000\n"
            "!Inform gamefile detected...\n"
            "!Inform 6/7 gamefile detected...\n"
            "!Properties, attributes, verbnames etc auto-defined...\n");
  EXPECT_EQ(facts.maximum_objects_in_game, 2);
  EXPECT_EQ(facts.start_of_messages, start_of(l, ": S001 \""));
  EXPECT_EQ(facts.start_of_attribute_names, start_of(l, " \"animate\""));
  EXPECT_EQ(facts.start_of_property_names, start_of(l, " \"male\""));
  EXPECT_EQ(facts.start_of_verb_names, start_of(l, "\"Pronouns"));
  // The 4 steps over the closing asterisks, to the position just after the heading.
  EXPECT_EQ(facts.startact, static_cast<int32_t>(r.find("****\n\n  0.") + 4));
  EXPECT_EQ(facts.informdefined, 1);
  EXPECT_EQ(facts.inform67_defined, 1);
  EXPECT_EQ(facts.serial_number, "s250103");
  EXPECT_EQ(facts.objectpos[1], static_cast<int32_t>(r.find("1. Attr") + 7));
  EXPECT_EQ(facts.objectpos[2], static_cast<int32_t>(r.find("2. Attr") + 7));
  EXPECT_EQ(facts.objectpos[3], 0) << "slots past the count stay 0";
  EXPECT_EQ(listing.tell(), 0);
  EXPECT_EQ(report.tell(), 0);

  std::string name;
  // The stored position lies 15 before the end of the match, in front of the opening quote of
  // "animate", so that string is number 0. Counting on, "male" is 1, "before" 2 and "Pronouns" 3.
  ASSERT_TRUE(find_strings_from_here_and_appen(scan, listing, facts.start_of_attribute_names, name, 0));
  EXPECT_EQ(name, "animate");
  ASSERT_TRUE(find_strings_from_here_and_appen(scan, listing, facts.start_of_attribute_names, name, 3));
  EXPECT_EQ(name, "Pronouns");
  ASSERT_TRUE(find_strings_from_here_and_appen(scan, listing, facts.start_of_verb_names, name, 1));
  EXPECT_EQ(name, "Take");
}

TEST_F(FactsTest, MissingTextsLeaveTheirNotFoundValues) {
  gather("no listing here", "nor a report");
  EXPECT_EQ(out.text(), "![Maximum Objects:0]\n\n");
  EXPECT_EQ(console.str(), "\n!High Address:\n");
  EXPECT_EQ(facts.start_of_messages, 15) << "no string line: the listing's length";
  EXPECT_TRUE(facts.cut_short);
  EXPECT_EQ(facts.start_of_attribute_names, -16);
  EXPECT_EQ(facts.start_of_property_names, -16);
  EXPECT_EQ(facts.start_of_verb_names, -16);
  EXPECT_EQ(facts.startact, -1);
  EXPECT_EQ(facts.informdefined, 0);
  EXPECT_EQ(facts.inform67_defined, 0);
  EXPECT_EQ(facts.serial_number, "s");

  // The old content and the position 4 set below must survive both failing calls: the first stops
  // at the negative start, the second finds no opening quote.
  std::string name = "untouched";
  listing.seek(4);
  EXPECT_FALSE(find_strings_from_here_and_appen(scan, listing, -16, name, 0));
  EXPECT_FALSE(find_strings_from_here_and_appen(scan, listing, 0, name, 0));
  EXPECT_EQ(name, "untouched");
  EXPECT_EQ(listing.tell(), 4);
}

TEST_F(FactsTest, WithoutAStringLineTheCodeRunsToTheListingsEnd) {
  struct Case {
    const char* name;
    std::string listing;
    int32_t start_of_messages;
    bool cut_short;
  };
  const std::string code = "Routine 4f50, 0 locals\n\n 4f51:  b0  rtrue\n";
  const Case cases[] = {
      {"strings", code + "\n[End of code at 4f52]\n\n 5000: S001 \"x\"\n",
       static_cast<int32_t>(code.size()) + 24 + 13 - 15, false},  // 15 before the quote's end
      {"no strings", code + "\n[End of code at 4f52]\n", static_cast<int32_t>(code.size()) + 23,
       false},
      {"cut short", code, static_cast<int32_t>(code.size()), true},
      {"a string line at the very start", ": S001 \"x\"\n", -7, false},
  };
  for (const Case& c : cases) {
    // cut_short is assigned only when there is no string line, so without this reset the last case
    // would keep the true of the case before it.
    facts = StoryFacts();
    gather(c.listing, testing::report_with());
    EXPECT_EQ(facts.start_of_messages, c.start_of_messages) << c.name;
    EXPECT_EQ(facts.cut_short, c.cut_short) << c.name;
    EXPECT_EQ(facts.start_of_attribute_names, -16) << c.name;
    EXPECT_EQ(facts.start_of_verb_names, -16) << c.name;
  }
}

TEST_F(FactsTest, PropertyNamesFallBackToBeforeAndDetectionsAreIndependent) {
  std::string l = testing::listing_with(
      " 4f51:  rtrue\n", " 5000: S001 \"6/7\"\n 5004: S002 \"animate\"\n 5008: S003 \"before\"\n");
  gather(l, testing::report_with());
  // With no "male" string the search falls back to "before", whose pattern has no leading blank
  // and no opening quote.
  EXPECT_EQ(facts.start_of_property_names, start_of(l, "before\""));
  EXPECT_EQ(facts.start_of_verb_names, -16);
  EXPECT_EQ(facts.inform67_defined, 1);
  EXPECT_EQ(facts.informdefined, 0);
}

TEST_F(FactsTest, EachObjectHeadIsSearchedFromThePreviousOne) {
  std::vector<const char*> names(12, "thing");
  std::string r = "Object count = 12\n**** Objects ****\n";
  // Object 7 is left out. Objects 8 to 12 are in the report, yet their slots must be -1 as well,
  // because the search does not resume after a miss.
  for (int n = 1; n <= 12; ++n)
    if (n != 7) r += " " + std::to_string(n) + ". Attributes: None\n Description: \"o\"\n";
  gather(testing::listing_with(" 4f51:  rtrue\n"), r);
  EXPECT_EQ(facts.objectpos[2], static_cast<int32_t>(r.find(" 2. Attr") + 8));
  EXPECT_EQ(facts.objectpos[6], static_cast<int32_t>(r.find(" 6. Attr") + 8));
  EXPECT_EQ(facts.objectpos[7], -1) << "a missing head";
  EXPECT_EQ(facts.objectpos[12], -1) << "and every later one";
  // Slots 0 and 13 exist, as the table has at least 1000, and hold 0. The range check has to turn
  // them into -1.
  EXPECT_EQ(facts.object_head(0), -1);
  EXPECT_EQ(facts.object_head(13), -1);
}

TEST(FactsCountTest, ObjectCountsAreSixteenBitsUnsigned) {
  // From version 4 on a story can have up to 65535 objects.
  struct Case { const char* word; uint16_t count; };
  // The last two counts wrap: 65536 becomes 0 and 70000 becomes 70000 - 65536 = 4464.
  const Case cases[] = {{"32767", 32767}, {"32768", 32768}, {"40000", 40000}, {"65535", 65535},
                        {"65536", 0}, {"70000", 4464}};
  for (const Case& c : cases) {
    Output out;
    Scanner scan(out);
    std::ostringstream console;
    Stream listing(""), report(std::string("Object count = ") + c.word + "\n");
    FactSources io{scan, listing, report, out, console};
    StoryFacts facts;
    gather_story_facts(facts, io);
    EXPECT_EQ(facts.maximum_objects_in_game, c.count) << c.word;
    EXPECT_EQ(out.text(), "![Maximum Objects:" + std::to_string(c.count) + "]\n\n") << c.word;
    // Slot 0 is unused, so a count of 65535 needs 65536 slots; small counts still get 1000.
    EXPECT_EQ(facts.objectpos.size(), std::max<std::size_t>(c.count + 1u, 1000u)) << c.word;
  }
}

TEST(UnderscoreTest, DescriptionsBecomeNames) {
  struct Case { const char* description; const char* name; };
  // Each replaced character gives its own underscore, so a blank before "(" makes two. Hyphens,
  // apostrophes and bytes above 0x7f stay as they are.
  const Case cases[] = {
      {"Brass Lantern", "brass_lantern"},
      {"small box (open)", "small_box__open_"},
      {"North-West Bank, by the river", "north-west_bank__by_the_river"},
      {"At \"Y2\": x.=;", "at__y2___x___"},
      {"it's \xe9t\xe9", "it's_\xe9t\xe9"},
  };
  for (const Case& c : cases) {
    std::string s = c.description;
    underscore(s);
    EXPECT_EQ(s, c.name);
  }
}

TEST(UnderscoreTest, NamesAreCutAt765Characters) {
  // 255 words of three Z-characters: the longest short name a story holds.
  std::string s = std::string(764, 'A') + "BC";
  // The 766 characters lose only the last one, "C"; the "B" at place 765 is kept and made lower
  // case.
  underscore(s);
  EXPECT_EQ(s, std::string(764, 'a') + "b");
  s = std::string(765, 'x');
  underscore(s);
  EXPECT_EQ(s, std::string(765, 'x'));
}

TEST(DecimalValueTest, ReadsLikeAtoi) {
  // Blanks are skipped, the sign is taken and reading stops at "x". Without digits the result is
  // 0, which is also how a report without an object count comes to have 0 objects.
  EXPECT_EQ(decimal_value("  -12x"), -12);
  EXPECT_EQ(decimal_value("+7"), 7);
  EXPECT_EQ(decimal_value("abc"), 0);
  EXPECT_EQ(decimal_value(""), 0);
}

}  // namespace
}  // namespace quillmoth
