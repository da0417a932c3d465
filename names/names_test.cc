/*
 * Checks that the names gathered from a story's listing, report and definitions file are the ones
 * the default translation writes for the same numbers. names_of runs the gathering on text held in
 * memory, and its maps are compared first with literal tables and then with translated code.
 * Expected code is built from the gathered names themselves, so gathering and translating cannot
 * drift apart unnoticed. The corpus test does the same at scale, by adding a made-up routine to a
 * story's listing.
 */
#include "names/names.h"

#include <gtest/gtest.h>

#include <sstream>

#include "knowledge/definitions.h"
#include "knowledge/story_facts.h"
#include "listing/reader.h"
#include "tests/test_support.h"
#include "text/scanner.h"
#include "text/stream.h"

namespace quillmoth::names {
namespace {

// A number without a name gives nullopt, not an empty string, so a caller can supply its own
// fallback with value_or.
std::optional<std::string> name_in(const std::map<uint32_t, std::string>& names, uint32_t n) {
  auto it = names.find(n);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

using testing::body;
using testing::listing_with;
using testing::report_with;
using testing::translate_text;

// The names of one run's inputs, gathered after the story facts as a run
// gathers them.
Names names_of(const std::string& listing_text, const std::string& report_text,
               std::optional<std::string> definitions, bool decimal = false) {
  Stream listing(listing_text), report(report_text);
  Definitions defs;
  // Only this flag tells a missing definitions file from an empty one, since the stream is empty
  // in both cases.
  defs.open = definitions.has_value();
  defs.file = Stream(definitions.value_or(""));
  Output out;
  Scanner scan(out);
  std::ostringstream console;
  StoryFacts facts;
  FactSources io{scan, listing, report, out, console};
  gather_story_facts(facts, io);
  // Must stand between the two gathering calls: the serial number comes from the story facts, and
  // it selects the section of the definitions file that applies.
  defs.key = facts.serial_number;
  const auto strings = listing::read_strings(std::string_view(listing_text).substr(listing::code_part_end(listing_text)));
  return gather_names({facts, report, listing, defs, strings, decimal});
}

const std::string kVerbs =
    "\n    **** Verb action routines ****\n\n  Action table entries = 3\n\n"
    "action# action-routine \"verb...\"\n\n"
    "  0. 11370  \"l\"\n  1. 11e7c  \"answer topic to creature\"\n  2. 11e94  \"ask creature about topic\"\n";
// Two sections, each opened by a serial number. Only the first belongs to the test story, so
// "elsewhere" must never turn up. Property and attribute numbers are decimal, global numbers
// hexadecimal.
const std::string kDefinitions =
    "s990101\nproperty 7 frobnosity o\nattribute 12 glowing\nglobal 1a here o\n"
    "global 2c verbnow a\nglobals\ng1a there\n[end]\n"
    "s111111\nproperty 8 elsewhere n\n[end]\n";

TEST(NamesTest, ObjectsVerbsAndTheDefinitionsFile) {
  const std::string report = report_with({"Brass Lantern", "small box (open)", ""}) + kVerbs;
  const std::string listing = listing_with("");
  Names n = names_of(listing, report, kDefinitions);
  // Each space or bracket becomes its own underscore, so " (" gives two. The object with an empty
  // name gets its number as two hex digits.
  EXPECT_EQ(n.objects, (std::map<uint32_t, std::string>{{1, "brass_lantern"}, {2, "small_box__open_"}, {3, "03"}}));
  EXPECT_EQ(n.actions, (std::map<uint32_t, std::string>{
                           {0, "l"}, {1, "answer topic to creature"}, {2, "ask creature about topic"}}));
  EXPECT_EQ(n.properties, (std::map<uint32_t, std::string>{{7, "frobnosity"}}));
  EXPECT_EQ(n.property_flags, (std::map<uint32_t, char>{{7, 'o'}}));
  EXPECT_EQ(n.attributes, (std::map<uint32_t, std::string>{{12, "glowing"}}));
  // Globals are keyed by variable number, which starts at 0x10 for the first global: g1a is 0x1a +
  // 0x10 = 0x2a.
  EXPECT_EQ(n.globals, (std::map<uint32_t, std::string>{{0x2a, "here"}, {0x3c, "verbnow"}}));
  EXPECT_EQ(n.global_flags, (std::map<uint32_t, char>{{0x2a, 'o'}, {0x3c, 'a'}}));
  // The "globals" part names a global where it is stored to, so 0x2a reads as "here" but is
  // assigned as "there".
  EXPECT_EQ(n.store_targets, (std::map<uint32_t, std::string>{{0x2a, "there"}}));
  EXPECT_EQ(n.strings, (std::map<uint32_t, std::string>{{1, "first"}}));
  EXPECT_TRUE(n.action_variables.empty());
  EXPECT_EQ(n.object(3), "03");
  EXPECT_EQ(n.object(4), std::nullopt);
  EXPECT_EQ(n.global_flag(0x3c), 'a');
  EXPECT_EQ(n.property_flag(8), std::nullopt);

  // With decimal set, the nameless object is written from its decimal number.
  EXPECT_EQ(names_of(listing, report, kDefinitions, true).object(3), "obj_3");
  // Without a definitions file, or for another story, only the report names.
  for (std::optional<std::string> defs : {std::optional<std::string>(), std::optional<std::string>("s222222\n[end]\n")}) {
    Names none = names_of(listing, report, defs);
    EXPECT_TRUE(none.properties.empty() && none.attributes.empty() && none.globals.empty() &&
                none.store_targets.empty() && none.global_flags.empty());
    EXPECT_EQ(none.objects, n.objects);
  }

  // The default translation writes the same names for the same numbers.
  const char* code =
      " 4f51:  remove_obj  #01\n 4f54:  remove_obj  #0002\n 4f57:  put_prop  local0 #07 local1\n"
      " 4f5b:  set_attr  local0 #0c\n 4f5e:  store  local0 g1a\n 4f61:  add  local0 #01 -> g1a\n"
      " 4f65:  je  g2c #01 rtrue\n";
  // Global 0x2a occurs both ways here: the store reads it as "here", the add writes it as "there".
  // Flag 'a' on 0x3c makes the compared 01 print as an action name.
  const std::string expected = "remove " + *n.object(1) + ";\nremove " + *n.object(2) + ";\nlocal0." +
                               *name_in(n.properties, 7) + "=local1;\ngive local0 " + *n.attribute(12) + ";\nlocal0=" +
                               *n.global(0x2a) + ";\n" + *name_in(n.store_targets, 0x2a) + "=local0+01;\nif (" +
                               *n.global(0x3c) + "==" + *name_in(n.actions, 1) + ")rtrue;\n";
  EXPECT_EQ(body(translate_text(listing_with(code), report, {}, kDefinitions).output), expected);
}

TEST(NamesTest, RoutinesByTheirAddressAreLeftToTheSoundTranslation) {
  Names n = names_of(listing_with(" 4f51:  call_1n  5012\n"), report_with({"Brass Lantern"}), std::nullopt);
  EXPECT_TRUE(n.routines.empty());
  // Filled in by hand, because gathering leaves the map empty even though the listing calls 5012.
  n.routines = {{0x5012, "Main"}, {0x5020, "rn_5020"}};
  EXPECT_EQ(n.routine(0x5012), "Main");
  EXPECT_EQ(n.routine(0x5020), "rn_5020");
  // Lookup needs the exact address; one lying between two known routines finds nothing.
  EXPECT_EQ(n.routine(0x5014), std::nullopt);
}

TEST(NamesTest, TheListingsOwnNamesInStoriesWithThe67Library) {
  const std::string strings =
      " 5000: S001 \"6/7\"\n 5010: S002 \"animate\"\n 5020: S003 \"absent\"\n 5030: S004 \"male\"\n"
      " 5040: S005 \"name\"\n 5050: S006 \"Pronouns\"\n 5060: S007 \"Quit\"\n";
  const std::string listing = listing_with("", strings);
  Names n = names_of(listing, report_with({"Class"}), kDefinitions);
  // Each list runs on through the strings after it, as the default counts.
  EXPECT_EQ(n.attributes, (std::map<uint32_t, std::string>{
                              {0, "animate"}, {1, "absent"}, {2, "male"}, {3, "name"}, {4, "Pronouns"}, {5, "Quit"}}));
  // This list begins one string before "name", which therefore gets number 1, while the attributes
  // begin at "animate" with 0.
  EXPECT_EQ(n.properties, (std::map<uint32_t, std::string>{{0, "male"}, {1, "name"}, {2, "Pronouns"}, {3, "Quit"}}));
  EXPECT_EQ(n.actions, (std::map<uint32_t, std::string>{{0, "Pronouns"}, {1, "Quit"}}));
  EXPECT_EQ(n.objects, (std::map<uint32_t, std::string>{{1, "class"}}));
  // This is ge9 in the listing, 0xe9 + 0x10. Comparing it with a constant prints as an action
  // heading instead of an if, as the translation below expects.
  EXPECT_EQ(n.action_variables, std::set<uint32_t>{0xf9});
  EXPECT_TRUE(n.globals.empty() && n.store_targets.empty() && n.property_flags.empty());  // no definitions
  EXPECT_EQ(n.strings.at(6), "Pronouns");

  const char* code =
      " 4f51:  set_attr  local0 #01\n 4f54:  get_prop  local0 #01 -> local1\n 4f58:  je  ge9 #01 rtrue\n";
  EXPECT_EQ(body(translate_text(listing_with(code, strings), report_with({"Class"}), {}, kDefinitions).output),
            "give local0 " + *n.attribute(1) + ";\nlocal1=local0." + *name_in(n.properties, 1) +
                ";\n\n\t![**_______]\n\t    " + *name_in(n.actions, 1) + ":rtrue;\n");
}

// On the corpus: the names gathered for every object, attribute, property
// and action against what the default translation writes for it, in a
// routine added to the story's own listing (so that every fact stays the
// story's). The verb action routines are asked for through a global that a
// definitions file marks with "a".
class NamesCorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(NamesCorpusTest, TheDefaultTranslationWritesTheSameNames) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string story = corpus + "/" + GetParam();
  std::string listing = testing::contents(story + "/listing.txd");
  const std::string report = testing::contents(story + "/zinfoobj");
  const std::size_t serial_at = report.find("Serial number:");
  ASSERT_NE(serial_at, std::string::npos);
  // 14 is the length of "Serial number:"; the extraction then skips the blanks.
  std::istringstream serial_words(report.substr(serial_at + 14));
  std::string serial;
  serial_words >> serial;
  const std::string definitions = "s" + serial + "\nglobal 00 verb a\n[end]\n";

  const Names n = names_of(listing, report, definitions);
  const bool library67 = !n.action_variables.empty();
  std::string code = "Routine f0000, 3 locals\n\n", expected;
  uint32_t address = 0xf0001;
  // Every instruction advances the address by 4 whatever its real length, which keeps addresses
  // distinct and rising.
  auto line = [&](const std::string& text) {
    code += strf("%x:  ", address) + text + "\n";
    address += 4;
  };
  int16_t count = 0;
  {
    std::istringstream words(report.substr(report.find("Object count = ") + 15));
    words >> count;
  }
  for (int v = 1; v <= count; ++v) {
    line(strf("remove_obj  #%04x", v));
    expected += "remove " + n.object(v).value_or(strf("%02x", v)) + ";\n";
  }
  // Covers each value of a one-byte operand. Fallbacks differ by kind: 200 without a name is c8 as
  // an attribute, 200 as a property and unkrn_c8 as an action.
  for (uint32_t v = 0; v < 256; ++v) {
    if (library67) {
      line(strf("set_attr  local0 #%02x", v));
      expected += "give local0 " + n.attribute(v).value_or(strf("%02x", v)) + ";\n";
      line(strf("get_prop  local0 #%02x -> local1", v));
      expected += "local1=local0." + name_in(n.properties, v).value_or(strf("%d", v)) + ";\n";
      line(strf("je  ge9 #%02x rtrue", v));
      expected += "\n\t![**_______]\n\t    " + name_in(n.actions, v).value_or(strf("unkrn_%x", v)) + ":rtrue;\n";
    } else {
      line(strf("je  g00 #%02x rtrue", v));
      expected += "if (verb==" + name_in(n.actions, v).value_or(strf("%02x", v)) + ")rtrue;\n";
    }
  }
  // The + 1 keeps the newline ahead of the routine, so the end marker still starts a line and the
  // routine falls inside the code part.
  listing.insert(listing.find("\n[End of code") + 1, code + "\n");
  const std::string output = translate_text(listing, report, {}, definitions).output;
  const std::size_t start = output.find("[rn_f0000 ");
  ASSERT_NE(start, std::string::npos);
  const std::size_t first = output.find('\n', start) + 1;
  // Compares from the line after the routine's header up to its closing bracket. EXPECT_TRUE
  // reports a mismatch without printing both long texts.
  EXPECT_TRUE(output.substr(first, output.find("];\n", first) - first) == expected);
  EXPECT_EQ(static_cast<int>(n.objects.size()) > 0, count > 0);
}

INSTANTIATE_TEST_SUITE_P(Stories, NamesCorpusTest, ::testing::ValuesIn(testing::corpus_stories()),
                         [](const auto& info) { return testing::test_name(info.param); });

}  // namespace
}  // namespace quillmoth::names
