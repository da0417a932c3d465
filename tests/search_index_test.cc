// The indexed searches against the plain text search on the real listings and
// reports of ../shared/corpus: every kind of look-up the translation repeats,
// asked the way the translation asks it, and whole translations made both
// ways.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "knowledge/story_facts.h"
#include "tests/test_support.h"
#include "text/scanner.h"
#include "text/stream.h"

namespace quillmoth {
namespace {

using testing::contents;

enum class Source { kListing, kReport, kDefinitions };

/// One look-up: which stream, from where, what, which find, up to where.
struct Lookup {
  const char* kind;
  Source source;
  long from;
  std::string text;
  int times;
  uint32_t bound;
};

struct Story {
  std::string listing;
  std::string report;
  StoryFacts facts;
  std::string definitions;
};

std::string definitions_for(const std::string& serial);

Story load(const std::string& dir) {
  Story story{contents(dir + "/listing.txd"), contents(dir + "/zinfoobj"), {}, {}};
  Stream listing(story.listing), report(story.report);
  Output out;
  Scanner scan(out);
  std::ostringstream console;
  FactSources io{scan, listing, report, out, console};
  gather_story_facts(story.facts, io);
  story.definitions = definitions_for(story.facts.serial_number);
  return story;
}

// The numbers of the string lines, as string references name them.
std::vector<std::string> string_numbers(const std::string& listing, long from) {
  std::vector<std::string> numbers;
  for (std::size_t at = listing.find(": S", from > 0 ? from : 0); at != std::string::npos;
       at = listing.find(": S", at + 3)) {
    std::size_t end = listing.find(' ', at + 3);
    if (end == std::string::npos || end - at > 12) continue;
    numbers.push_back(listing.substr(at + 3, end - at - 3));
  }
  return numbers;
}

std::vector<Lookup> lookups(const Story& story) {
  const StoryFacts& f = story.facts;
  std::vector<Lookup> table;
  // String lines from the start of the strings, whole numbers and the
  // shorter texts a reference with fewer digits asks for.
  for (const std::string& number : string_numbers(story.listing, f.start_of_messages)) {
    table.push_back({"string line", Source::kListing, f.start_of_messages, ": S" + number, 1, 0});
    if (number.size() > 1)
      table.push_back({"string line", Source::kListing, f.start_of_messages,
                       ": S" + number.substr(0, number.size() - 1), 1, 0});
  }
  table.push_back({"string line", Source::kListing, f.start_of_messages, ": S99999", 1, 0});
  // The n-th string of the attribute, property and action name lists.
  for (long start : {f.start_of_attribute_names, f.start_of_property_names, f.start_of_verb_names})
    for (int n = 1; n <= 400; n += n < 60 ? 1 : 7)
      table.push_back({"n-th name", Source::kListing, start, " \"", n, 0});
  // Object descriptions from every object head.
  for (std::size_t v = 1; v < f.objectpos.size() && static_cast<long>(v) <= f.maximum_objects_in_game;
       ++v)
    table.push_back({"description", Source::kReport, f.objectpos[v], "Description: \"", 1, 0});
  // Action names from the verb action list, and the quote after each.
  for (int v = 0; v < 256; ++v) {
    table.push_back({"action", Source::kReport, f.startact, std::to_string(v) + ".", 1, 0});
    long at = search_text(story.report, f.startact, std::to_string(v) + ".", 1, 0);
    table.push_back({"action quote", Source::kReport, at, "\"", 1, 0});
  }
  // The story facts' own searches.
  for (const char* text : {": S001 \"", "\" / Inform v\"", "\"6/7\"", "high address = "})
    table.push_back({"story fact", Source::kListing, 0, text, 1, 0});
  for (const char* text : {" \"animate\"", " \"male\"", "before\""})
    table.push_back({"story fact", Source::kListing, f.start_of_messages, text, 1, 0});
  table.push_back({"story fact", Source::kListing, f.start_of_property_names, "\"Pronouns", 1, 0});
  for (const char* text : {"Object count = ", "**** Verb action routines ****", "**** Objects ****",
                           "Serial number:"})
    table.push_back({"story fact", Source::kReport, 0, text, 1, 0});
  // The story's section of a definitions file and every entry in it, up to
  // its "[end]", as the definitions look-ups ask for them.
  const long key = search_text(story.definitions, 0, f.serial_number, 1, 0);
  table.push_back({"definitions", Source::kDefinitions, 0, f.serial_number, 1, 0});
  table.push_back({"definitions", Source::kDefinitions, key, "[end]", 1, 0});
  table.push_back({"definitions", Source::kDefinitions, key, "globals", 1, 0});
  const auto bound = static_cast<uint32_t>(search_text(story.definitions, key, "[end]", 1, 0));
  const long globals = search_text(story.definitions, key, "globals", 1, 0);
  for (int n = 0; n < 256; ++n) {
    table.push_back({"definitions", Source::kDefinitions, key, strf("property %d ", n), 1, bound});
    table.push_back({"definitions", Source::kDefinitions, key, strf("attribute %d ", n), 1, bound});
    table.push_back({"definitions", Source::kDefinitions, key, strf("global %02x ", n), 1, bound});
    table.push_back({"definitions", Source::kDefinitions, globals, strf("g%02x ", n), 1, bound});
  }
  return table;
}

class SearchIndexTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SearchIndexTest, IndexedLookupsFindWhatThePlainSearchFinds) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus searches skipped";
  const Story story = load(corpus + "/" + GetParam());
  Stream listing(story.listing), report(story.report), definitions(story.definitions);
  int compared = 0;
  for (const Lookup& l : lookups(story)) {
    const std::string& data = l.source == Source::kListing  ? story.listing
                              : l.source == Source::kReport ? story.report
                                                            : story.definitions;
    Stream& stream = l.source == Source::kListing  ? listing
                     : l.source == Source::kReport ? report
                                                   : definitions;
    const long plain = search_text(data, l.from, l.text, l.times, l.bound);
    ASSERT_EQ(stream.search(l.from, l.text, l.times, l.bound), plain)
        << l.kind << ": '" << l.text << "' from " << l.from << ", find " << l.times;
    ++compared;
  }
  EXPECT_GT(compared, 300);
}

// A definitions file for the story's serial number naming every property,
// attribute and global, with all the flags.
std::string definitions_for(const std::string& serial) {
  std::string d = serial + "\n";
  const char* flags[] = {"n", "o", "p", "a"};
  for (int p = 1; p < 64; ++p) d += strf("property %d prop%d %s\n", p, p, flags[p % 3]);
  for (int a = 0; a < 48; ++a) d += strf("attribute %d attr%d\n", a, a);
  for (int g = 0; g < 0xf0; ++g) d += strf("global %02x glob%02x %s\n", g, g, flags[g % 4]);
  d += "globals\n";
  for (int g = 0; g < 0xf0; ++g) d += strf("g%02x stored%02x\n", g, g);
  return d + "[end]\n";
}

TEST_P(SearchIndexTest, TranslationIsTheSameWithThePlainSearches) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus searches skipped";
  const Story story = load(corpus + "/" + GetParam());
  TranslateOptions objects;
  objects.option_decimal = 1;
  objects.option_highobjects = 1;
  objects.option_lowobjects = 1;
  for (const TranslateOptions& options : {TranslateOptions{}, objects}) {
    testing::Translated indexed =
        testing::translate_text(story.listing, story.report, options, story.definitions);
    testing::Translated plain =
        testing::translate_text(story.listing, story.report, options, story.definitions, true);
    EXPECT_EQ(indexed.status, plain.status);
    EXPECT_TRUE(indexed.output == plain.output)
        << "the translations differ (-d " << options.option_decimal << ")";
    EXPECT_TRUE(indexed.console == plain.console);
  }
}

INSTANTIATE_TEST_SUITE_P(Stories, SearchIndexTest, ::testing::ValuesIn(testing::corpus_stories()),
                         [](const auto& info) { return testing::test_name(info.param); });

}  // namespace
}  // namespace quillmoth
