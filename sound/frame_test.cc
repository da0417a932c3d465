/*
 * Compares the frame texts character for character with strings written out here, so a change in
 * spacing or line breaks shows up at once. The routines are built by hand with just the fields
 * these texts need, so no listing has to be read.
 */
#include "sound/frame.h"

#include <gtest/gtest.h>

namespace quillmoth::sound {
namespace {

const std::string kSeparator = "![" + std::string(71, '_') + "];";

listing::Routine routine(uint32_t address, int locals, bool main = false, bool orphan = false) {
  listing::Routine r;
  r.address = address;
  r.locals = locals;
  r.main = main;
  r.orphan = orphan;
  return r;
}

TEST(FrameTest, RoutineOpenings) {
  EXPECT_EQ(routine_opening(routine(0x2a88, 0), 0), "];\n\n" + kSeparator + "\n\n[rn_2a88 ;\n");
  EXPECT_EQ(routine_opening(routine(0x1d2a0, 3), 0),
            "];\n\n" + kSeparator + "\n\n[rn_1d2a0 local0 local1 local2 ;\n");
  EXPECT_EQ(routine_opening(routine(0x2a80, 1, true), 0),
            "];\n\n![Main routine]\n" + kSeparator + "\n\n[rn_2a80 local0 ;\n");
  // An orphan fragment gets no separator, and its address 25de does not appear: its name comes
  // from the number passed, written in decimal (11, not b).
  EXPECT_EQ(routine_opening(routine(0x25de, 0, false, true), 0), "];\n!orphan code\n[rn_orphan0;\n");
  EXPECT_EQ(routine_opening(routine(0x25de, 0, false, true), 11), "];\n!orphan code\n[rn_orphan11;\n");
}

TEST(FrameTest, GrammarAndDataComments) {
  listing::Routine r = routine(0xacbc, 0);
  EXPECT_EQ(grammar_comment(r), "");
  r.grammar_heading = "Action routine for:";
  r.grammar = {"\"script\"", "\"script on\""};
  EXPECT_EQ(grammar_comment(r), "![Action routine for: \"script\" \"script on\"]\n");
  // An empty grammar line is skipped, so no stray space stands before the closing bracket.
  r.grammar = {""};
  EXPECT_EQ(grammar_comment(r), "![Action routine for:]\n");
  r.grammar_heading = "Parsing routine for:";
  // The tab inside the second line must come out as one space.
  r.grammar = {"\"go noun = [parse $4ba7]\"", "\"l\tto\""};
  EXPECT_EQ(grammar_comment(r), "![Parsing routine for: \"go noun = [parse $4ba7]\" \"l to\"]\n");

  listing::DataBlock d;
  d.first = 0x58ab;
  d.last = 0x5a3f;
  EXPECT_EQ(data_comment(d), "![Data from 58ab to 5a3f]\n");
  EXPECT_EQ(output_closing(),
            "];\n\n![Quillmoth: Inform source rebuilt from a txd listing and an Infodump report\n]");
}

}  // namespace
}  // namespace quillmoth::sound
