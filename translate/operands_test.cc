/*
 * Checks how single operands come out as text, by translating one or two listing lines and
 * comparing the whole statement. The helper `with` sets the options for number base and object
 * names, and tests pass strings or object descriptions when the operand needs them. Whether a
 * story counts as using the 6/7 library depends on its strings, so the same operand can read
 * differently from test to test.
 */
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

using testing::translate_body;

// The order matters at the calls: `with(0, 1)` turns on names for long constants, `with(0, 0, 1)`
// for short ones.
TranslateOptions with(int decimal, int high = 0, int low = 0) {
  TranslateOptions o;
  o.option_decimal = decimal;
  o.option_highobjects = high;
  o.option_lowobjects = low;
  return o;
}

// Strings of a story with the 6/7 library: its name lists come from here.
const char* const kStrings67 =
    " 5000: S001 \"first\"\n 5004: S002 \"second\"\n 5008: S003 \"6/7\"\n"
    " 500c: S004 \"animate\"\n 5010: S005 \"male\"\n 5014: S006 \"before\"\n"
    " 5018: S007 \"Pronouns\"\n 501c: S008 \"Take\"\n 5020: S009 \"Drop\"\n";

TEST(OperandTest, ConstantsGlobalsAndWords) {
  struct Case { const char* operand; TranslateOptions options; const char* text; };
  // `NULL` wins over either number base. #00a0 gives `a0` because hex text has at least two
  // digits, not four. Without the library strings, `ge9` is an ordinary global and #1000 an
  // ordinary number.
  const Case cases[] = {
      {"#ffff", with(0), "NULL"},
      {"#7fff", with(1), "NULL"},
      {"#8000", with(0), "8000"},
      {"#8000", with(1), "32768"},
      {"#00a0", with(0), "a0"},
      {"#1234", with(0), "1234"},
      {"#1000", with(0), "1000"},
      {"#1000", with(1), "4096"},
      {"#0a", with(0), "0a"},
      {"#0a", with(1), "10"},
      {"g1a", with(0), "g1a"},
      {"ge9", with(0), "ge9"},
      {"s12", with(0), "s12"},
      {"local5", with(0), "local5"},
      {"\"two words \"", with(0), "\"two_words_\""},
      {"s001", with(0), "\"first\""},
      {"s999", with(0), "s999"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(translate_body(std::string(" 4f51:  store  local0 ") + c.operand + "\n", c.options),
              std::string("local0=") + c.text + ";\n")
        << c.operand;
}

TEST(OperandTest, EachStringReferenceWritesItsOwnText) {
  EXPECT_EQ(translate_body(" 4f51:  call_vn  3988 s001 s002\n", {}, {},
                           " 5000: S001 \"first\"\n 5004: S002 \"second one\"\n"),
            "rn_3988(\"first\",\"second one\");\n");
  // s002 comes before s001 here, which works only if each search starts again at the beginning of
  // the strings.
  EXPECT_EQ(translate_body(" 4f51:  je  local0 s002 or s001 ~4f54\n 4f54:  b0  rtrue\n", {}, {},
                           " 5000: S001 \"first\"\n 5004: S002 \"second\"\n"),
            "if (local0==\"second\" or or or \"first\")\n { \n }\nrtrue;\n");
}

TEST(OperandTest, ObjectNamesFromDescriptions) {
  // Objects count from 1, so #02 is the lantern. Object 3 has an empty description, and 5 and 0
  // have none.
  const auto objects = {"Class", "Brass Lantern", "", "small box (open)"};
  struct Case { const char* operand; TranslateOptions options; const char* text; };
  // `obj_3` shows that an empty description takes the naming path, not the plain number path,
  // which would give `3`. In the fourth row the blank and the parenthesis each become an
  // underscore, hence two in a row.
  const Case cases[] = {
      {"#02", with(0, 0, 1), "brass_lantern"},
      {"#03", with(0, 0, 1), "03"},
      {"#03", with(1, 0, 1), "obj_3"},
      {"#04", with(0, 0, 1), "small_box__open_"},
      {"#05", with(0, 0, 1), "05"},
      {"#00", with(0, 0, 1), "00"},
      {"#0003", with(0, 1), "03"},
      {"#0004", with(0, 1), "04"},
      {"#0002", with(0, 0), "02"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(translate_body(std::string(" 4f51:  store  local0 ") + c.operand + "\n", c.options,
                             objects),
              std::string("local0=") + c.text + ";\n")
        << c.operand;
}

TEST(OperandTest, ObjectNamesAreCutAt765Characters) {
  // 760 letters and the five characters of " Hat " make 765, so the cut falls just before "Rack".
  const std::string description = std::string(760, 'B') + " Hat Rack";
  const std::string name = std::string(760, 'b') + "_hat_";  // "Rack" is cut off
  EXPECT_EQ(translate_body(" 4f51:  remove_obj  #01\n 4f53:  insert_obj  #01 #01\n", {},
                           {description.c_str()}),
            "remove " + name + ";\nmove " + name + " to " + name + ";\n");
}

TEST(OperandTest, LongConstantsBelowTheObjectCountAreObjectsWithOptionH) {
  std::vector<std::string> names;
  for (int n = 1; n <= 20; ++n) names.push_back("Thing " + std::to_string(n));
  // The report is built by hand because the count line must say 20: the option compares constants
  // with it.
  std::string report = "Object count = 20\n**** Objects ****\n";
  for (int n = 1; n <= 20; ++n)
    report += " " + std::to_string(n) + ". Attributes: None\n Description: \"" + names[n - 1] + "\"\n";
  auto t = testing::translate_text(
      testing::listing_with(" 4f51:  store  local0 #0013\n 4f55:  store  local1 #0014\n"), report,
      with(0, 1));
  // 0x13 is 19 and below the count. 0x14 is 20, so it stays a number even though the report
  // describes an object 20.
  EXPECT_EQ(testing::body(t.output), "local0=thing_19;\nlocal1=14;\n");
}

TEST(OperandTest, Inform67StoriesNameLibraryValuesAndActions) {
  // 0x1000 is the first library value, and 0x100a is one past the last of the ten.
  EXPECT_EQ(translate_body(" 4f51:  store  local0 #1000\n 4f55:  store  local0 #100a\n", {}, {},
                           kStrings67),
            "local0=LetGo;\nlocal0=100a;\n");
  // The action variable: the values compared with it are actions, listed.
  EXPECT_EQ(translate_body(" 4f51:  je  ge9 #00 #01 #02 rtrue\n", {}, {}, kStrings67),
            "\n\t![**_______]\n\t    Pronouns, Take, Drop:rtrue;\n");
  // An action the name list does not reach gets the fallback form.
  EXPECT_EQ(translate_body(" 4f51:  je  ge9 #09 rtrue\n", {}, {}, kStrings67),
            "\n\t![**_______]\n\t    unkrn_9:rtrue;\n");
}

TEST(OperandTest, ActionsWithoutNameListUseTheFallbackForm) {
  // This one string is enough to make `ge9` the action variable, but it brings no names, so the
  // value is written in hex after `unkrn_`.
  const char* strings = " 5000: S001 \"6/7\"\n";
  EXPECT_EQ(translate_body(" 4f51:  je  ge9 #1f rtrue\n", {}, {}, strings),
            "\n\t![**_______]\n\t    unkrn_1f:rtrue;\n");
}

TEST(OperandTest, StoreTargets) {
  // The listing names the store target last; the statement must begin with it.
  EXPECT_EQ(translate_body(" 4f51:  add  local0 #01 -> local2\n 4f55:  add  g10 g11 -> g12\n"),
            "local2=local0+01;\ng12=g10+g11;\n");
}

}  // namespace
}  // namespace quillmoth
