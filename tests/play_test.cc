// A story in, a story out: the sound translation of a corpus story with its
// story file (-s -z), compiled by the Inform 6 compiler, plays its commands
// as the original does. Both stories run under dfrotz with the same
// commands and the same random numbers, and their transcripts are compared
// byte for byte after blanking the two things no source can keep: the
// address in dfrotz's run-time warnings ("PC = ...") and the compiler's
// version, which a banner reads from the header. The story's data stands
// at the same addresses in both.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/inform_compiler.h"
#include "tests/test_support.h"

namespace quillmoth {
namespace {

// A corpus story and the file of commands it is played with under
// tests/walkthroughs ("" for none: the story reads nothing).
struct Play {
  const char* story;
  const char* commands;
};

std::string story_file_in(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, std::regex(".*\\.z[1-8]"))) return entry.path().string();
  }
  return "";
}

// What two runs of a story and of its recompiled form may differ in.
std::string blanked(const std::string& transcript) {
  std::string t = std::regex_replace(transcript, std::regex("PC = [0-9a-fA-F]+"), "PC = ...");
  return std::regex_replace(t, std::regex("Inform v6\\.[0-9]+"), "Inform v6.xx");
}

class PlayTest : public ::testing::TestWithParam<Play> {};

TEST_P(PlayTest, TheRecompiledStoryPlaysAsTheOriginal) {
  const Play play = GetParam();
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: play runs skipped";
  if (!testing::inform_compiler_present())
    GTEST_SKIP() << "the Inform 6 compiler (inform6, Debian package inform6-compiler) is not there: play runs skipped";
  const std::string interpreter = testing::dfrotz();
  if (interpreter.empty()) GTEST_SKIP() << "the interpreter dfrotz (Debian package frotz) is not there: play runs skipped";
  const std::string folder = corpus + "/" + play.story;
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << folder << " is not there";
  const std::string story = story_file_in(folder);
  ASSERT_NE(story, "") << "no story file in " << folder;
  const std::string commands =
      *play.commands ? std::string(QUILLMOTH_SOURCE_DIR) + "/tests/walkthroughs/" + play.commands : "/dev/null";

  testing::TempDir temp;
  const std::string dir = temp.path(), source = dir + "/story.inf";
  const std::string command = "cd '" + dir + "' && " + QUILLMOTH_BINARY + " -o -s -z '" + story + "' -I '" + folder +
                              "/zinfoobj' '" + folder + "/listing.txd' '" + source + "' >console 2>&1 </dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testing::contents(dir + "/console");
  const testing::InformCompile c = testing::compile_inform(source, dir);
  ASSERT_EQ(c.errors, 0) << c.log;
  ASSERT_FALSE(c.story_file.empty()) << c.log;

  // The data stands where it stands in the story: the globals, the static
  // memory (the grammar, in a story with one) and the dictionary.
  const std::string original_bytes = testing::contents(story);
  auto word = [](const std::string& b, std::size_t at) {
    return at + 1 < b.size() ? (static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1])) : -1;
  };
  const std::string recompiled_bytes = testing::contents(c.story_file);
  for (std::size_t field : {0x0c, 0x0e, 0x08})
    EXPECT_EQ(word(recompiled_bytes, field), word(original_bytes, field)) << "header word " << field;

  const std::filesystem::path original_dir = std::filesystem::path(dir) / "original";
  std::filesystem::create_directory(original_dir);
  const testing::StoryRun original = testing::play_story(interpreter, story, original_dir.string(), commands);
  const testing::StoryRun recompiled = testing::play_story(interpreter, c.story_file, dir, commands);
  EXPECT_EQ(blanked(recompiled.transcript), blanked(original.transcript));
  EXPECT_EQ(blanked(recompiled.errors), blanked(original.errors));
  EXPECT_EQ(recompiled.status, original.status);
}

INSTANTIATE_TEST_SUITE_P(Stories, PlayTest,
                         ::testing::Values(Play{"own-bare-v3", ""}, Play{"own-bare-v5", ""},
                                           Play{"own-lantern-612", "lantern.txt"}, Play{"own-lantern-67", "lantern.txt"},
                                           Play{"own-clockwork-612", "clockwork.txt"},
                                           Play{"own-clockwork-67-v8", "clockwork.txt"}, Play{"praxix", "praxix.txt"}),
                         [](const auto& info) { return testing::test_name(info.param.story); });

}  // namespace
}  // namespace quillmoth
