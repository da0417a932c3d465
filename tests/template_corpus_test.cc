// The definitions-file template of every story of ../shared/corpus: it
// changes nothing, names everything, and each of its entries renames its own
// uses and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "driver/run.h"
#include "knowledge/definitions_template.h"
#include "tests/test_support.h"

namespace quillmoth {
namespace {

using Kind = Definitions::Kind;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif


long occurrences(const std::string& text, const std::string& word) {
  long n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

std::string replaced_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class TemplateCorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TemplateCorpusTest, TemplateChangesNothingAndEachEntryRenamesItsUses) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string story = corpus + "/" + GetParam();
  const std::string listing = testing::contents(story + "/listing.txd");
  const std::string report = testing::contents(story + "/zinfoobj");
  TranslateOptions decimal;
  decimal.option_decimal = 1;
  std::vector<TranslateOptions> option_sets = {TranslateOptions{}, decimal};
  if (kSanitized && listing.size() > 600000) option_sets = {TranslateOptions{}};

  for (const TranslateOptions& options : option_sets) {
    SCOPED_TRACE(options.option_decimal == 1 ? "-d" : "no options");
    const testing::Translated first = testing::translate_text(listing, report, options, std::nullopt);
    ASSERT_EQ(first.translation.status, kDone);
    if (first.translation.inform67) continue;  // such stories get no template
    const std::string& key = first.translation.serial_number;
    const BareNumbers& bare = first.translation.bare_numbers;
    const std::string made = definitions_template(key, bare);

    const testing::Translated again = testing::translate_text(listing, report, options, made);
    EXPECT_TRUE(again.output == first.output) << "the template changed the translation";
    EXPECT_EQ(definitions_template(key, again.translation.bare_numbers),
              key + "\nglobals\n[end]\n")
        << "the template names every number";

    // Every number gets a name of its own: each stands where its number was
    // written, and putting the numbers back gives the first translation. A
    // number is written at most as often as the template says: a value the
    // translation takes from the stack and then drops is counted but not
    // written.
    std::string renamed = made;
    std::vector<std::pair<std::string, const BareNumbers::Uses*>> names;
    for (Kind kind : {Kind::kProperty, Kind::kAttribute, Kind::kGlobal, Kind::kStoreTarget}) {
      for (const auto& [number, uses] : bare.of(kind)) {
        const std::string entry = entry_text(kind, number);
        const std::size_t at = renamed.find("\n" + entry) + 1 + entry.size();
        ASSERT_EQ(renamed.compare(at, uses.text.size(), uses.text), 0) << entry;
        const std::string name = "Q" + std::to_string(static_cast<int>(kind)) + "_" +
                                 std::to_string(number) + "Q";
        renamed.replace(at, uses.text.size(), name);
        names.emplace_back(name, &uses);
      }
    }
    ASSERT_FALSE(names.empty());
    const testing::Translated third = testing::translate_text(listing, report, options, renamed);
    std::string back = third.output;
    for (const auto& [name, uses] : names) {
      const long n = occurrences(third.output, name);
      EXPECT_GT(n, 0) << name;
      EXPECT_LE(n, uses->count) << name;
      back = replaced_all(back, name, uses->text);
    }
    EXPECT_TRUE(back == first.output) << "a name stands where its number was not written";
  }
}

// The same round through the program and its files: -t writes the
// template, -D reads it, and the output is byte for byte the same. Reports
// without serial number and stories with the 6/7 library get none.
TEST_P(TemplateCorpusTest, TheProgramReadsTheTemplateItWrote) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string story = corpus + "/" + GetParam();
  const testing::TempDir temp;
  const std::string& dir = temp.path();
  auto run = [&](const std::string& options, const std::string& report, const std::string& out) {
    std::string command = std::string(QUILLMOTH_BINARY) + " -o " + options + " -I " + story + "/" +
                          report + " " + story + "/listing.txd " + dir + "/" + out + " >" + dir +
                          "/console 2>&1 </dev/null";
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  const std::string made = dir + "/defs.txt";
  ASSERT_EQ(run("-t " + made, "zinfoobj", "first.txt"), 0);
  const std::string console = testing::contents(dir + "/console");
  if (console.find("!Inform 6/7 gamefile detected...") != std::string::npos) {
    EXPECT_NE(console.find("\nNo template written: stories with the 6/7 library"), std::string::npos);
    EXPECT_EQ(testing::contents(made), "<missing>");
  } else {
    ASSERT_EQ(run("-D " + made, "zinfoobj", "second.txt"), 0);
    EXPECT_TRUE(testing::contents(dir + "/first.txt") == testing::contents(dir + "/second.txt"));
    const std::string template_text = testing::contents(made);
    std::remove(made.c_str());

    // With -s the same template is made, and read back it changes nothing;
    // an entry renamed names its global in the declarations and the routines.
    ASSERT_EQ(run("-s -t " + made, "zinfoobj", "sound1.txt"), 0);
    EXPECT_TRUE(testing::contents(made) == template_text);
    ASSERT_EQ(run("-s -D " + made, "zinfoobj", "sound2.txt"), 0);
    const std::string sound = testing::contents(dir + "/sound1.txt");
    EXPECT_TRUE(sound == testing::contents(dir + "/sound2.txt"));
    const std::size_t entry = template_text.find("\nglobal ");
    if (entry != std::string::npos) {
      // "global 1a g1a x": the name is the third word.
      const std::size_t name_at = template_text.find(' ', entry + 8) + 1;
      const std::string name = template_text.substr(name_at, template_text.find(' ', name_at) - name_at);
      std::string renamed = template_text;
      renamed.replace(name_at, name.size(), "renamed_global");
      std::ofstream(made, std::ios::binary) << renamed;
      ASSERT_EQ(run("-s -D " + made, "zinfoobj", "sound3.txt"), 0);
      const std::string third = testing::contents(dir + "/sound3.txt");
      EXPECT_EQ(occurrences(third, "Global renamed_global;"), 1);
      EXPECT_EQ(occurrences(third, "Global " + name + ";"), 0) << name;
      EXPECT_TRUE(replaced_all(third, "renamed_global", name) == sound);
    }
    std::remove(made.c_str());
    ASSERT_EQ(run("-t " + made, "zinfoobj.odw0", "first.txt"), 0);
    EXPECT_NE(testing::contents(dir + "/console").find("\nNo template written: the Infodump report has no serial number"),
              std::string::npos);
    EXPECT_EQ(testing::contents(made), "<missing>");
  }
}

INSTANTIATE_TEST_SUITE_P(Stories, TemplateCorpusTest, ::testing::ValuesIn(testing::corpus_stories()),
                         [](const auto& info) { return testing::test_name(info.param); });

}  // namespace
}  // namespace quillmoth
