/*
 * Checks that a listing walked in parts gives the same output and console text as one walk.
 * `many_routines` builds a listing with state that crosses lines and routines, and `run`
 * translates it with a chosen size limit for cutting. The tests compare both ways when the parts
 * fit together, when their orphan counts disagree, and when the reader's guard stops the run.
 */
#include "translate/parallel_walk.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "driver/run.h"
#include "tests/test_support.h"

namespace quillmoth {
namespace {

using testing::report_with;

// A listing of `routines` routines with branches, prints, stack values and
// calls, and an orphan fragment after every fifth routine; its last routine
// ends with `last_lines` (which may read on into the strings).
std::string many_routines(int routines, const std::string& last_lines = "") {
  std::string s = "End of analysis pass, low address = 4000, high address = 9000\n\n"
                  "[Start of code at 4000]\n";
  for (int r = 0; r < routines; ++r) {
    // Routines lie 0x40 apart, so forty of them run from 4000 to 49c0, below the strings at 9000.
    const unsigned a = 0x4000 + 0x40 * static_cast<unsigned>(r);
    s += strf("\nRoutine %x, 2 locals\n\n", a);
    s += strf("%5x:  41 01 05 4a               je              local0 #05 ~%x\n", a + 1, a + 0x10);
    // The sum goes to the stack here and is used by the call on the next line, so a value is
    // carried between instructions.
    s += strf("%5x:  54 01 02 00               add             local0 #02 -> sp\n", a + 5);
    s += strf("%5x:  e0 2f 2a 6f 00 01         call_vs         4200 sp -> local1\n", a + 9);
    s += strf("%5x:  b2 ...                    print           \"text %d\"\n", a + 0x10, r);
    s += strf("%5x:  a0 02 c8                  jz              local1 %x\n", a + 0x14, a + 0x1c);
    s += strf("%5x:  8c ff f0                  jump            %x\n", a + 0x17, a + 1);
    s += strf("%5x:  b0                        rtrue           \n", a + 0x1c);
    // True for routines 4, 9, 14 and so on, which makes eight fragments in forty routines.
    if (r % 5 == 4)
      s += strf("\norphan code fragment:\n\n%5x:  b1                        rfalse          \n",
                a + 0x1d);
  }
  // This ending has no end marks, so the code runs straight into a string line.
  if (!last_lines.empty()) return s + last_lines + " 9000: S001 \"x\"\n";
  return s + "\n[End of code at 9000]\n\n[Start of text at 9000]\n\n 9000: S001 \"first\"\n"
             "\n[End of text at 9100]\n\n[End of file]\n";
}

testing::Translated run(const std::string& listing, const TranslateOptions& options,
                        long parts_from, int orphans_seen = 0) {
  TranslationInputs inputs;
  inputs.listing = listing;
  inputs.report = report_with();
  inputs.parts_from = parts_from;
  Output out;
  std::ostringstream console;
  testing::Translated t;
  if (orphans_seen == 0) {
    t.status = translate(options, std::move(inputs), out, console);
  } else {
    // As if the walk had met orphan fragments before: later parts cannot
    // know, so they must not be taken.
    Stream l(inputs.listing), r(inputs.report);
    Scanner scan(out);
    // Facts must be gathered before the walk, which takes the end of the code from them.
    // `t.status` is not set on this path, so tests that use it compare only the texts.
    StoryFacts facts;
    FactSources io{scan, l, r, out, console};
    gather_story_facts(facts, io);
    Definitions defs;
    Translator translator(options, scan, facts, defs, l, r, out, console);
    translator.orphan_count = orphans_seen;
    walk_in_parts(translator, parts_from);
  }
  t.output = out.text();
  t.console = console.str();
  return t;
}

// Far longer than the listings here, so they are walked in one piece; a limit of 0 allows cutting
// at any length.
constexpr long kOneWalk = 1L << 40;

TEST(ParallelWalkTest, PartsGiveTheTranslationOfOneWalk) {
  const std::string listing = many_routines(40);
  TranslateOptions all;
  all.option_alljumps = 1;
  all.option_printhex = 1;
  all.option_printaddress = 1;
  for (const TranslateOptions& options : {TranslateOptions{}, all}) {
    testing::Translated one = run(listing, options, kOneWalk);
    // Cutting also needs more than one processor. With just one, this is a single walk too and the
    // comparison cannot fail.
    testing::Translated parts = run(listing, options, 0);
    ASSERT_EQ(parts.status, 0);
    EXPECT_EQ(parts.output, one.output);
    EXPECT_EQ(parts.console, one.console);
    EXPECT_NE(one.output.find("[rn_orphan7;"), std::string::npos) << "every part's orphans counted";
  }
}

TEST(ParallelWalkTest, APartMetInAnotherStateIsNotTaken) {
  const std::string listing = many_routines(40);
  // Later parts count the fragments in the text before them, three fewer than this walk has, so
  // taking one would number its fragments too low.
  testing::Translated one = run(listing, {}, kOneWalk, 3);
  testing::Translated parts = run(listing, {}, 0, 3);
  EXPECT_EQ(parts.output, one.output);
  EXPECT_NE(one.output.find("[rn_orphan10;"), std::string::npos);
  EXPECT_EQ(parts.console, one.console);
}

TEST(ParallelWalkTest, AGuardStopInALaterPartEndsTheRunThere) {
  const std::string listing = many_routines(40, " 9f51:  je  local0 #05 ~9f60\n");
  testing::Translated one = run(listing, {}, kOneWalk);
  testing::Translated parts = run(listing, {}, 0);
  EXPECT_EQ(one.status, 3);
  EXPECT_EQ(parts.status, 3);
  // Equal output also shows that what a part wrote before the stop is handed over before the stop
  // is passed on.
  EXPECT_EQ(parts.output, one.output);
  EXPECT_EQ(parts.console, one.console);
}

}  // namespace
}  // namespace quillmoth
