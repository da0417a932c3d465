// The sound translation (-s) of every real listing of ../shared/corpus, run
// as a user runs it, with the option sets users rely on: it ends with
// "Finished!!", translates every instruction exactly once, keeps its
// routines' braces paired and writes the default translation's frame (as
// Inform takes it).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

struct Outcome {
  int status;
  std::string console;
  std::string output;
};

Outcome run(const std::string& options, const std::string& report, const std::string& listing,
        const std::filesystem::path& dir) {
  const std::string out = dir / "out.txt", console = dir / "console";
  std::filesystem::remove(out);
  const std::string command = std::string(QUILLMOTH_BINARY) + " -o " + options + " -I " + report + " " + listing +
                              " " + out + " >" + console + " 2>&1 </dev/null";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::contents(console), testing::contents(out)};
}

// The lines of an output that its frame writes, in order: the first line,
// the routines' separators, headers and closings, and the closing text.
std::string frame_of(const std::string& output) {
  const std::string separator = "![" + std::string(71, '_') + "];";
  std::istringstream lines(output);
  std::string frame;
  for (std::string line; std::getline(lines, line);) {
    // An orphan fragment's opening names the locals its code uses under -s.
    if (line.starts_with("[rn_orphan") && line.find(' ') != std::string::npos)
      line = line.substr(0, line.find(' ')) + ";";
    if (line == "];" || line == "]" || line.starts_with("[rn_") || line.starts_with("[Main ") ||
        line.starts_with("![Main routine") ||
        line == separator || line == "!orphan code" || line.starts_with("![Maximum Objects:") ||
        line.starts_with("![Quillmoth: "))
      frame += line + "\n";
  }
  return frame;
}

// Where the listing's main routine is the stub Inform 6 makes (no locals,
// `call_vs ADDR -> gef`, `quit`), the routine it calls.
std::optional<uint32_t> stub_calls(const std::string& listing) {
  const std::size_t at = listing.find("\nMain routine ");
  if (at == std::string::npos) return std::nullopt;
  std::istringstream lines(listing.substr(at + 1));
  std::string heading, blank, call, quit;
  std::getline(lines, heading);
  std::getline(lines, blank);
  std::getline(lines, call);
  std::getline(lines, quit);
  if (heading.find(", 0 locals") == std::string::npos || quit.find(" quit ") == std::string::npos) return std::nullopt;
  std::istringstream words(call.substr(call.find(':') + 1));
  std::vector<std::string> w;
  for (std::string x; words >> x;) w.push_back(x);
  // The bytes, then the opcode, the routine, "->" and gef.
  if (w.size() < 4 || w[w.size() - 1] != "gef" || w[w.size() - 2] != "->") return std::nullopt;
  const std::string& op = w[w.size() - 4];
  if (op != "call" && op != "call_vs") return std::nullopt;
  return static_cast<uint32_t>(std::stoul(w[w.size() - 3], nullptr, 16));
}

// The console text before the progress trace: the file names, the setup's
// lines. (The trace differs from the default translation's; see sound/run.cc.)
std::string console_head(const std::string& console) {
  return console.substr(0, console.rfind('\n', console.rfind("\nFinished!!") - 1) + 1);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class SoundCorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SoundCorpusTest, EveryOptionSetTranslatesEveryInstructionOnce) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string story = corpus + "/" + GetParam();
  const std::string listing = story + "/listing.txd";
  const std::string text = testing::contents(listing);
  std::map<uint32_t, int> instructions;
  for (const testing::InstructionLine& line : testing::instruction_lines(text)) ++instructions[line.address];

  std::vector<std::string> option_sets = {"", "-d", "-b", "-a", "-h", "-l", "-j", "-i 0", "-i 3", "-dbahlj"};
  // Under the sanitizers the large listings run with two sets only.
  if (kSanitized && text.size() > 600000) option_sets = {"", "-a"};
  testing::TempDir temp;
  const std::filesystem::path dir = temp.path();
  for (const char* report_name : {"zinfoobj", "zinfoobj.odw0"}) {
    const std::string report = story + "/" + report_name;
    for (const std::string& options : option_sets) {
      SCOPED_TRACE(std::string(report_name) + " '-s " + options + "'");
      const Outcome sound = run("-s " + options, report, listing, dir);
      EXPECT_EQ(sound.status, 0) << sound.console.substr(sound.console.size() > 200 ? sound.console.size() - 200 : 0);
      EXPECT_TRUE(sound.console.ends_with("\nFinished!!"));
      EXPECT_TRUE(sound.output.ends_with("report]\n"));
      const std::vector<std::string> bad = testing::unbalanced_inform_routines(sound.output);
      EXPECT_TRUE(bad.empty()) << bad.size() << " routines, first: " << bad.front();
      const std::map<uint32_t, int> addresses = testing::statement_addresses(sound.output);
      if (options.find('a') != std::string::npos)
        EXPECT_TRUE(addresses == instructions) << addresses.size() << " addresses for " << instructions.size();
      else
        EXPECT_TRUE(addresses.empty());
      if (options.empty()) {
        const Outcome plain = run(options, report, listing, dir);
        EXPECT_TRUE(frame_of(sound.output) == testing::sound_frame(frame_of(plain.output), stub_calls(text)))
            << "the frames differ";
        EXPECT_EQ(console_head(sound.console), console_head(plain.console));
        EXPECT_TRUE(run("-s", report, listing, dir).output == sound.output) << "two runs wrote different bytes";
      }
    }
  }
  // With the story file too, where a strict story's checks and the
  // compiler's pushes are taken into the instructions they serve: their
  // addresses are written with those.
  for (const auto& entry : std::filesystem::directory_iterator(story)) {
    const std::string name = entry.path().filename().string();
    if (!(name.size() > 3 && name[name.size() - 3] == '.' && name[name.size() - 2] == 'z')) continue;
    for (const char* options : {"-s -a -z ", "-s -a -x -z "}) {
      SCOPED_TRACE(options + name);
      const Outcome sound = run(options + entry.path().string(), story + "/zinfoobj", listing, dir);
      EXPECT_EQ(sound.status, 0);
      const std::map<uint32_t, int> addresses = testing::statement_addresses(sound.output);
      // txd's rows of data decoded as routines have addresses of their own.
      for (const auto& [address, count] : instructions)
        EXPECT_EQ(addresses.count(address) ? addresses.at(address) : 0, count) << std::hex << address;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stories, SoundCorpusTest, ::testing::ValuesIn(testing::corpus_stories()),
                         [](const auto& info) { return testing::test_name(info.param); });

}  // namespace
}  // namespace quillmoth
