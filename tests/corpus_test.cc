// End-to-end runs of the program on the real txd listings and Infodump
// reports of ../shared/corpus, with every option set users rely on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "text/stream.h"

namespace quillmoth {
namespace {

using testing::contents;

struct Outcome {
  int status;
  std::string console;
  std::string output;
};

Outcome run(const std::string& options, const std::string& report, const std::string& listing,
        const std::string& dir) {
  std::string out = dir + "/out.txt";
  std::string command = std::string(QUILLMOTH_BINARY) + " -o " + options + " -I " + report + " " +
                        listing + " " + out + " >" + dir + "/console 2>&1 </dev/null";
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, contents(dir + "/console"), contents(out)};
}

// Routines whose block openings and closings do not pair up. A block opens
// with a "{" and closes with "}" (at its end) or "};" (at the routine's end);
// quoted texts and character constants are left out of the count.
std::vector<std::string> unbalanced_routines(const std::string& output) {
  std::vector<std::string> bad;
  std::size_t at = output.find("\n[rn_");
  while (at != std::string::npos) {
    std::size_t next = output.find("\n[rn_", at + 1);
    std::size_t end = output.find("\n];\n", at);
    if (next != std::string::npos && end > next) end = next;
    std::string routine = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = routine.find('\n', 1); i < routine.size(); ++i) {
      char c = routine[i];
      if (c == '\n') quoted = false;
      else if (c == '"') quoted = !quoted;
      else if (!quoted && c == '\'' && i + 2 < routine.size() && routine[i + 2] == '\'') i += 2;
      else if (!quoted && c == '{') ++depth;
      else if (!quoted && c == '}') --depth;
    }
    if (depth != 0) bad.push_back(routine.substr(1, routine.find('\n', 1)));
    at = next;
  }
  return bad;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class CorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusTest, EveryOptionSetRunsToTheEnd) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string story = corpus + "/" + GetParam();
  const std::string listing = story + "/listing.txd";
  const std::string listing_before = contents(listing);
  std::vector<std::string> option_sets = {"",   "-d",   "-b",   "-a",   "-h",
                                          "-l", "-j",   "-i 0", "-i 3", "-dbahlj"};
  // Under the sanitizers the large listings run with the default set only.
  if (kSanitized && listing_before.size() > 600000) option_sets = {""};
  testing::TempDir temp;
  const std::string& dir = temp.path();

  for (const char* report_name : {"zinfoobj", "zinfoobj.odw0"}) {
    const std::string report = story + "/" + report_name;
    const std::string report_before = contents(report);
    for (const std::string& options : option_sets) {
      SCOPED_TRACE(std::string(report_name) + " '" + options + "'");
      // Every listing of the corpus ends its code with "[End of code" and a
      // "[Start of text" line before the strings: the two-line look-aheads
      // of the last lines never reach the string section, so no run ends
      // through the reader's guard.
      Outcome first = run(options, report, listing, dir);
      EXPECT_EQ(first.status, 0) << first.console.substr(first.console.size() > 200 ? first.console.size() - 200 : 0);
      EXPECT_TRUE(first.console.ends_with("\nFinished!!"));
      EXPECT_TRUE(first.output.ends_with("\n]"));
      Outcome second = run(options, report, listing, dir);
      EXPECT_TRUE(second.output == first.output) << "two runs wrote different bytes";
      if (options == "" || options == "-j") {
        std::vector<std::string> bad = unbalanced_routines(first.output);
        EXPECT_TRUE(bad.empty()) << bad.size() << " routines, first: " << bad.front();
      }
    }
    EXPECT_TRUE(contents(report) == report_before) << "the report changed";
  }
  EXPECT_TRUE(contents(listing) == listing_before) << "the listing changed";
}

INSTANTIATE_TEST_SUITE_P(Stories, CorpusTest, ::testing::ValuesIn(testing::corpus_stories()),
                         [](const auto& info) { return testing::test_name(info.param); });

}  // namespace
}  // namespace quillmoth
