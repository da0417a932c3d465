/*
 * Checks how a definitions file names globals, properties and attributes, at two levels. The
 * translation tests run a few made-up instructions through translate_text and compare the
 * resulting code, while LookupRules calls Definitions::lookup on small streams to pin down the
 * search itself. A flag shows only in how the constants after a name are written, so the objects
 * and verbs in the report matter as much as the definitions.
 */
#include "knowledge/definitions.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

using testing::body;
using testing::listing_with;
using testing::report_with;
using testing::translate_text;

// The made-up section of a story whose serial number is 990101.
const char* const kDefinitions =
    "s990101\n"
    "property 7 frobnosity o\n"
    "attribute 12 glowing\n"
    "global 1a here o\n"
    "global 2c verbnow a\n"
    "globals\n"
    "g1a here\n"
    "[end]\n";

std::string translate_with(const std::string& code, const std::string& definitions,
                           std::string report = "") {
  // An empty report stands for the default one, whose fifth object is Red Ball: a constant 05
  // tried as an object comes out as red_ball.
  if (report.empty()) report = report_with({"one", "two", "three", "four", "Red Ball"});
  return body(translate_text(listing_with(code), report, {}, definitions).output);
}

// Global 2c has a global entry but no store-target entry, so a result stored into it stays g2c.
// Property 7 is named in put_prop but keeps its number in get_prop. Global 2d has no entry and so
// no flag, which leaves its 05 a number.
TEST(DefinitionsTest, WorkedExample) {
  EXPECT_EQ(translate_with(" 4f51:  store  g1a #05\n"
                           " 4f54:  add  local0 #01 -> g1a\n"
                           " 4f58:  add  local0 #01 -> g2c\n"
                           " 4f5c:  put_prop  local0 #07 #05\n"
                           " 4f60:  get_prop  local0 #07 -> local1\n"
                           " 4f64:  set_attr  local0 #0c\n"
                           " 4f67:  store  g2d #05\n",
                           kDefinitions),
            "here=red_ball;\nhere=local0+01;\ng2c=local0+01;\nlocal0.frobnosity=red_ball;\n"
            "local1=local0.7;\ngive local0 glowing;\ng2d=05;\n");
  EXPECT_EQ(translate_with(" 4f51:  je  g1a #05 rtrue\n", kDefinitions),
            "if (here==red_ball)rtrue;\n");
}

// Flag a on global 2c sends the constant 3 to the verb action routines, where the quoted text
// after "3." is "drop".
TEST(DefinitionsTest, VerbFlagNamesActionRoutines) {
  std::string report = report_with({"one"}) +
                       "\n    **** Verb action routines ****\n\n  2. 11370  \"take\"\n"
                       "  3. 11380  \"drop\"\n";
  EXPECT_EQ(translate_with(" 4f51:  je  g2c #03 rtrue\n", kDefinitions, report),
            "if (verbnow==drop)rtrue;\n");
}

TEST(DefinitionsTest, LookupRules) {
  Output out;
  Scanner scan(out);
  Definitions defs;
  defs.open = true;
  defs.key = "s990101";
  std::string name, flag;
  // Gives name/flag, or - when nothing is found. The calls share both strings, so the empty flag
  // of an attribute also shows that lookup clears what an earlier call left.
  auto find = [&](Definitions::Kind kind, long n) {
    return defs.lookup(scan, kind, n, name, flag) ? name + "/" + flag : std::string("-");
  };
  using K = Definitions::Kind;

  defs.file = Stream(
      "s1 property 1 other x\n"
      "s990101 property 12 twelve n property 1 one attribute 31 big attribute 3 small\n"
      "global 05 first p global 05 second o global 06 last\n"
      "globals g05 assigned [end] property 4 later o s9901011");
  EXPECT_EQ(find(K::kProperty, 1), "one/attribute") << "the blank after the number counts";
  EXPECT_EQ(find(K::kProperty, 12), "twelve/n");
  EXPECT_EQ(find(K::kAttribute, 3), "small/");
  EXPECT_EQ(find(K::kGlobal, 5), "first/p") << "the first entry wins";
  EXPECT_EQ(find(K::kGlobal, 6), "last/globals") << "a missing flag takes the next word";
  EXPECT_EQ(find(K::kStoreTarget, 5), "assigned/");
  EXPECT_EQ(find(K::kProperty, 4), "-") << "after [end]";
  EXPECT_EQ(scan.end_of_search, 0u);

  defs.file = Stream("s9901011 property 4 later o");
  EXPECT_EQ(find(K::kProperty, 4), "later/o") << "the key is found inside a longer word";
  defs.file = Stream("s990101 property 4 inside o s000001 property 5 next o");
  EXPECT_EQ(find(K::kProperty, 5), "next/o") << "without [end] the rest of the file counts";
  // The letter s does occur in this file, so a plain search for the key would succeed; the bare
  // key itself has to be refused.
  defs.key = "s";
  EXPECT_EQ(find(K::kProperty, 4), "-") << "without a serial number no section applies";
}

TEST(DefinitionsTest, PutPropValueIsNoProperty) {
  // The value put_prop stores is a value, whether the property operand
  // before it has a name or is a variable.
  const std::string defs = "s990101\nproperty 7 frobnosity n\nproperty 5 colour n\n[end]\n";
  // The stored values are also numbers of named properties: 5 is colour and 7 is frobnosity. In
  // the first line, flag n also keeps 05 from becoming red_ball.
  EXPECT_EQ(translate_with(" 4f51:  put_prop  local0 #07 #05\n"
                           " 4f56:  put_prop  local0 local1 #05\n"
                           " 4f5b:  put_prop  local0 #05 #07\n",
                           defs),
            "local0.frobnosity=05;\nlocal0.local1=05;\nlocal0.colour=07;\n");
}

TEST(DefinitionsTest, SectionAnywhereInTheFileIsRead) {
  // The listing's string section starts early, but the definitions file is
  // not the listing: its section far beyond that offset is still read.
  std::string defs = std::string(4000, ' ') + kDefinitions;
  EXPECT_EQ(translate_with(" 4f51:  store  g1a #01\n", defs), "here=one;\n");
}

// The string "6/7" marks the library. The section fits the serial number and object 5 exists, so
// here and e would appear if the file were used.
TEST(DefinitionsTest, Inform67StoriesDoNotUseTheFile) {
  std::string l = listing_with(" 4f51:  store  g1a #05\n", " 5000: S001 \"6/7\"\n");
  EXPECT_EQ(body(translate_text(l, report_with({"a", "b", "c", "d", "e"}), {}, kDefinitions).output),
            "g1a=05;\n");
}

}  // namespace
}  // namespace quillmoth
