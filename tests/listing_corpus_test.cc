// The listing reader on every real listing of ../shared/corpus: each
// instruction line becomes exactly one instruction, decoded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/reader.h"
#include "tests/test_support.h"
#include "text/stream.h"

namespace quillmoth {
namespace {

// Checks the pieces that the listing reader makes of a listing against the lines
// testing::instruction_lines picks from the same text, one story folder per parameter. The
// routines' instructions are gathered in reading order, so a lost, doubled or swapped line shows
// as a difference in count, line number or address.
class ListingCorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ListingCorpusTest, EveryInstructionLineIsOneDecodedInstruction) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string text = testing::contents(corpus + "/" + GetParam() + "/listing.txd");
  const testing::Listing l = testing::read_listing(text);

  std::vector<testing::InstructionLine> read;
  std::vector<std::string> unreadable;
  std::size_t routines = 0;
  for (const listing::Piece& p : l.pieces) {
    const auto* r = std::get_if<listing::Routine>(&p);
    // get_if gives null for a piece of another kind, which holds no instructions to compare.
    if (r == nullptr) continue;
    ++routines;
    for (const listing::Instruction& in : r->code) {
      read.push_back({in.line, in.address});
      if (in.unreadable) unreadable.emplace_back(in.raw);
    }
  }
  const std::vector<testing::InstructionLine> expected = testing::instruction_lines(text);
  // Has to stop the test on a mismatch, because the loop below indexes both vectors by the size of
  // one.
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    ASSERT_EQ(read[i].number, expected[i].number) << i;
    ASSERT_EQ(read[i].address, expected[i].address) << "line " << expected[i].number;
  }
  // The message is built only when the check fails, so front() is not reached on an empty vector.
  EXPECT_TRUE(unreadable.empty()) << unreadable.size() << " unreadable, first: " << unreadable.front();
  // Without this, a listing that yields no routines and no expected lines would pass by comparing
  // nothing.
  EXPECT_GT(routines, 0u);
  EXPECT_FALSE(l.strings.empty());
  EXPECT_EQ(l.strings.begin()->first, 1u);
}

INSTANTIATE_TEST_SUITE_P(Stories, ListingCorpusTest, ::testing::ValuesIn(testing::corpus_stories()),
                         [](const auto& info) { return testing::test_name(info.param); });

}  // namespace
}  // namespace quillmoth
