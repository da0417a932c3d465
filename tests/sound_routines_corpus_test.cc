// The sound translation of every routine of every real listing of
// ../shared/corpus, read by the listing reader: no routine is lost, each
// instruction's address stands exactly once in the comments of -a, and the
// braces of every routine pair up. The jumps left over are counted and
// shown beside the jumps the listing holds.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "listing/reader.h"
#include "tests/sound_support.h"
#include "tests/test_support.h"

namespace quillmoth {
namespace {

// The braces of Inform text outside strings, character constants and
// comments: their depth at the end.
int brace_depth(const std::string& text) {
  int depth = 0;
  bool quoted = false, comment = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      comment = false;
      quoted = false;
    } else if (comment) {
    } else if (quoted) {
      quoted = c != '"';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '!') {
      comment = true;
    } else if (c == '\'') {
      std::size_t end = text.find('\'', i + 2);
      if (end != std::string::npos && text.find('\n', i) > end) i = end;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    }
  }
  return depth;
}

// The `jump` statements of a translation.
std::size_t jumps(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = text.find("jump z"); at != std::string::npos; at = text.find("jump z", at + 1)) {
    bool starts = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n' || text[at - 1] == ')';
    if (starts) ++n;
  }
  return n;
}

class SoundRoutinesCorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SoundRoutinesCorpusTest, EveryInstructionOnceEveryBraceClosed) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string text = testing::contents(corpus + "/" + GetParam() + "/listing.txd");
  const testing::Listing l = testing::read_listing(text);
  names::Names names;
  names.strings = l.strings;
  sound::SoundOptions options;
  options.emit.addresses = true;

  std::size_t left = 0, listed = 0, routines = 0, instructions = 0;
  std::vector<std::string> unbalanced, miscounted;
  for (const listing::Piece& p : l.pieces) {
    const auto* r = std::get_if<listing::Routine>(&p);
    if (r == nullptr) continue;
    ++routines;
    std::string out = testing::routine_statements(*r, names, options);
    std::map<uint32_t, int> seen = testing::statement_addresses(out);
    std::map<uint32_t, int> expected;
    for (const listing::Instruction& in : r->code) {
      ++expected[in.address];
      ++instructions;
      if (in.opcode == "jump") ++listed;
    }
    if (seen != expected) miscounted.push_back(r->code.empty() ? "?" : testing::test_name(std::string(r->code[0].raw)));
    if (brace_depth(out) != 0) unbalanced.push_back(std::to_string(r->address));
    left += jumps(out);
  }
  EXPECT_GT(routines, 0u);
  EXPECT_TRUE(miscounted.empty()) << miscounted.size() << " routines, first at " << miscounted.front();
  EXPECT_TRUE(unbalanced.empty()) << unbalanced.size() << " routines, first " << unbalanced.front();
  std::cout << "[ jumps    ] " << GetParam() << ": " << left << " jump statements for " << listed
            << " jumps of the listing, " << instructions << " instructions in " << routines << " routines\n";
}

INSTANTIATE_TEST_SUITE_P(Stories, SoundRoutinesCorpusTest, ::testing::ValuesIn(testing::corpus_stories()),
                         [](const auto& info) { return testing::test_name(info.param); });

}  // namespace
}  // namespace quillmoth
