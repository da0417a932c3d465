// The sound translation (-s) means what the story does: every program of
// ../shared/meaning, translated as it is, with -d and with its story file
// (-z, which types the data and declares the arrays), compiled by the Inform
// 6 compiler and run by dfrotz, prints its transcript byte for byte. Each
// program prints its locals, its globals, a running hash and its object
// tree, so a statement that means something else shows in the transcript.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/inform_compiler.h"
#include "tests/test_support.h"

namespace quillmoth {
namespace {

// The lines of a text, the piece after its last "\n" included (so "" when
// it ends with one): two texts that differ only in their last newline
// differ in their last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The first line where two transcripts differ, with its number (from 1),
// for a failure message.
std::string first_difference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> want = lines_of(expected), got = lines_of(actual);
  std::size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  auto line = [i](const std::vector<std::string>& lines) {
    return i < lines.size() ? "\"" + lines[i] + "\"" : std::string("(the transcript has ended)");
  };
  return "the transcripts differ at line " + std::to_string(i + 1) + "\n  expected: " + line(want) +
         "\n  printed:  " + line(got);
}

// How a program is translated besides -s.
// -s, -s -d, -s -z (the program's story file), and -s -x -z (the forms that
// compile to the story's own instructions).
enum class Mode { kPlain, kDecimal, kStoryFile, kExact };

// A program's folder and how it is translated.
using Case = std::tuple<std::string, Mode>;

// The story file of a program's folder: story.z3, story.z5 or story.z8.
std::string story_file_of(const std::string& program) {
  for (const char* name : {"/story.z3", "/story.z4", "/story.z5", "/story.z8"})
    if (std::filesystem::exists(program + name)) return program + name;
  return "";
}

class MeaningTest : public ::testing::TestWithParam<Case> {};

TEST_P(MeaningTest, TheTranslationPrintsTheStorysTranscript) {
  const auto& [folder, mode] = GetParam();
  const std::string cases = testing::meaning_dir();
  if (cases.empty()) GTEST_SKIP() << "../shared/meaning is not there: meaning runs skipped";
  if (!testing::inform_compiler_present())
    GTEST_SKIP() << "the Inform 6 compiler (inform6, Debian package inform6-compiler) is not there: meaning runs "
                    "skipped";
  const std::string interpreter = testing::dfrotz();
  if (interpreter.empty())
    GTEST_SKIP() << "the interpreter dfrotz (Debian package frotz) is not there: meaning runs skipped";
  const std::string program = cases + "/" + folder;
  std::string options = mode == Mode::kDecimal ? "-s -d" : mode == Mode::kExact ? "-s -x" : "-s";
  if (mode == Mode::kStoryFile || mode == Mode::kExact) {
    const std::string story = story_file_of(program);
    ASSERT_NE(story, "") << "no story file in " << program;
    options += " -z '" + story + "'";
  }
  SCOPED_TRACE(folder + " with " + options);

  testing::TempDir temp;
  const std::string dir = temp.path(), source = dir + "/story.inf";
  // In its own folder, where no stray definitions file is read.
  const std::string command = "cd '" + dir + "' && " + QUILLMOTH_BINARY + " -o " + options + " -I '" + program +
                              "/zinfoobj' '" + program + "/listing.txd' '" + source + "' >console 2>&1 </dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testing::contents(dir + "/console");

  const testing::InformCompile c = testing::compile_inform(source, dir);
  if (c.errors != 0 || c.story_file.empty()) {
    std::string errors;
    for (const std::string& e : c.first_errors) errors += "\n" + e;
    FAIL() << "the translation does not compile: " << c.errors << " errors, first:"
           << (errors.empty() ? "\n" + c.log : errors);
  }

  const testing::StoryRun run = testing::run_story(interpreter, c.story_file, dir);
  const std::string expected = testing::contents(program + "/transcript.txt");
  EXPECT_TRUE(run.transcript == expected) << first_difference(expected, run.transcript);
  EXPECT_EQ(run.status, 0) << "the interpreter's exit status (124: stopped after a minute)\n" << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Programs, MeaningTest,
                         ::testing::Combine(::testing::ValuesIn(testing::meaning_cases()),
                                            ::testing::Values(Mode::kPlain, Mode::kDecimal, Mode::kStoryFile, Mode::kExact)),
                         [](const auto& info) {
                           const Mode mode = std::get<1>(info.param);
                           return testing::test_name(std::get<0>(info.param)) +
                                  (mode == Mode::kDecimal     ? "_sd"
                                   : mode == Mode::kStoryFile ? "_sz"
                                   : mode == Mode::kExact     ? "_sxz"
                                                              : "_s");
                         });

}  // namespace
}  // namespace quillmoth
