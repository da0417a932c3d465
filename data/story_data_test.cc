#include "data/story_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "expr/print.h"
#include "listing/reader.h"
#include "tests/test_support.h"

namespace quillmoth::data {
namespace {

// The data of a corpus story as the sound translation reads it.
struct Read {
  StoryFile story;
  StoryReport report;
  names::Names names;
  names::ListingUse use;
  std::map<uint32_t, std::string> strings;
  std::map<uint32_t, uint32_t> actions;
  StoryData data;

  Read(const std::string& folder, const std::string& file) {
    const std::string listing = testing::contents(folder + "/listing.txd");
    story = StoryFile(testing::contents(folder + "/" + file));
    report = read_story_report(testing::contents(folder + "/zinfoobj"));
    use = names::listing_use(listing);
    strings = listing::read_string_addresses(listing.substr(listing::code_part_end(listing)));
    data = read_story_data({story, report, names, use, strings, actions});
  }
};

std::string text(const expr::Expr& e) { return expr::print(e, {true}); }

std::vector<std::string> texts(const std::vector<expr::Expr>& entries) {
  std::vector<std::string> v;
  for (const expr::Expr& e : entries) v.push_back(text(e));
  return v;
}

// own-bare-v5 declares, in this order: squares --> 10; primes table 2 3 5 7
// 11 13 17 19; letters -> 'a' 'e' 'i' 'o' 'u'; vowel_word string "vowels";
// scratch buffer 16. Its code reads squares and primes by words, letters,
// vowel_word and scratch by bytes. Its properties weight, colour and
// capacity (5 to 7) default to 1, "grey" and 3; its class Thing gives
// weight 2 and colour "plain".
TEST(StoryDataTest, ArraysDefaultsAndClassesOfABareStory) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string folder = corpus + "/own-bare-v5";
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << folder << " is not there";
  const Read r(folder, "bare.z5");
  ASSERT_TRUE(r.data.read);
  ASSERT_EQ(r.data.arrays.size(), 5u);
  const uint32_t squares = r.data.arrays[0].start;
  const std::vector<std::pair<uint32_t, bool>> shapes = {
      {20, true}, {18, true}, {5, false}, {7, false}, {18, false}};
  uint32_t at = squares;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Array& a = r.data.arrays[i];
    EXPECT_EQ(a.start, at) << i;
    EXPECT_EQ(a.end - a.start, shapes[i].first) << i;
    EXPECT_EQ(a.words, shapes[i].second) << i;
    EXPECT_EQ(r.data.array_at(a.start), &a);
    at = a.end;
  }
  EXPECT_EQ(texts(r.data.arrays[1].entries),
            (std::vector<std::string>{"8", "2", "3", "5", "7", "11", "13", "17", "19"}));
  EXPECT_EQ(texts(r.data.arrays[2].entries), (std::vector<std::string>{"97", "101", "105", "111", "117"}));
  EXPECT_EQ(r.data.array_at(squares + 1), nullptr);

  ASSERT_EQ(r.data.property_defaults.size(), 3u);
  EXPECT_EQ(text(r.data.property_defaults.at(5)), "1");
  EXPECT_EQ(text(r.data.property_defaults.at(6)), "\"grey\"");
  EXPECT_EQ(text(r.data.property_defaults.at(7)), "3");

  const ObjectData& thing = r.data.objects.at(5);
  EXPECT_TRUE(thing.is_class);
  ASSERT_EQ(thing.class_properties.size(), 2u);
  EXPECT_EQ(thing.class_properties[0].number, 6u);
  EXPECT_EQ(texts(thing.class_properties[0].entries), std::vector<std::string>{"\"plain\""});
  EXPECT_EQ(texts(thing.class_properties[1].entries), std::vector<std::string>{"2"});
  // The cat is a Thing with two colours.
  const ObjectData& cat = r.data.objects.at(8);
  EXPECT_FALSE(cat.is_class);
  EXPECT_EQ(cat.classes, std::vector<uint32_t>{5});
  ASSERT_FALSE(cat.properties.empty());
  EXPECT_EQ(texts(cat.properties[0].entries), (std::vector<std::string>{"\"ginger\"", "\"white\""}));
  EXPECT_TRUE(r.data.dictionary.empty());
}

// A story Inform 6 made keeps its identifiers' names: own-bare-v5's
// properties and attributes as its source declares them, then the names of
// its arrays (it has no actions).
TEST(StoryDataTest, TheStorysOwnNames) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string folder = corpus + "/own-bare-v5";
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << folder << " is not there";
  const Read r(folder, "bare.z5");
  const StoryNames n = story_names(r.story, r.report, r.strings);
  EXPECT_EQ(n.properties.at(1), "name");
  for (const auto& [p, name] : std::map<uint32_t, std::string>{{4, "before"}, {5, "weight"}, {6, "colour"}, {7, "capacity"}})
    EXPECT_EQ(n.properties.at(p), name) << p;
  EXPECT_EQ(n.attributes, (std::map<uint32_t, std::string>{
                              {0, "animate"}, {1, "lit"}, {2, "open"}, {3, "heavy"}, {4, "counted"}}));
  EXPECT_EQ(n.later, (std::vector<std::string>{"squares", "primes", "letters", "vowel_word", "scratch"}));
  // A story Inform 6 did not make keeps none.
  StoryReport other = r.report;
  other.objects.clear();
  EXPECT_TRUE(story_names(r.story, other, r.strings).properties.empty());
}

// praxix names its tests with dictionary words ('streamtrip' is cut to the
// nine letters a version 5 dictionary keeps), reads the command words
// 'quit' and 'q//', and gives its tests individual properties.
TEST(StoryDataTest, DictionaryAndIndividualPropertiesOfPraxix) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string folder = corpus + "/praxix";
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << folder << " is not there";
  const Read r(folder, "praxix.z5");
  const auto& d = r.data.dictionary;
  for (const char* word : {"all", "quit", "q", "undo", "tables", "table", "streamtri"})
    EXPECT_NE(std::find(d.begin(), d.end(), word), d.end()) << word;
  EXPECT_TRUE(std::is_sorted(d.begin(), d.end())) << "the dictionary keeps its words in order";
  EXPECT_GE(r.data.last_individual, kFirstIndividual + 8) << "the tests' own come after the eight class messages";
}

}  // namespace
}  // namespace quillmoth::data
