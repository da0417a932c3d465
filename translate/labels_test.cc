/*
 * Runs short listing bodies through the translator and compares the whole translated text, which
 * pins down when a `.z` label and a `jump` statement are written. One table covers jumps inside a
 * single routine. The two tests after it cover where the scan of a routine ends: at the end of a
 * listing cut short, and at the next routine header.
 */
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

using testing::translate_body;

struct Case { const char* name; const char* code; const char* expected; TranslateOptions options; };

TEST(LabelTest, JumpsAndLabels) {
  const Case cases[] = {
      {"forward jump leaves no trace",
       " 4f50:  je  local0 #05 ~4f70\n 4f54:  store  local0 #01\n 4f57:  jump  4f70\n"
       " 4f5a:  store  local1 #02\n 4f70:  rtrue \n",
       "if (local0==05)\n { \n local0=01;\n local1=02;\n }\nrtrue;\n", {}},
      {"forward jump with -j gets its label after blocks closed",
       " 4f50:  jump  4f70\n 4f53:  je  local0 #05 ~4f5d\n 4f57:  store  local0 #01\n"
       " 4f5a:  store  local1 #02\n 4f5d:  store  local2 #03\n 4f70:  rtrue \n",
       "jump z4f70;\nif (local0==05)\n { \n local0=01;\n local1=02;\n }\nlocal2=03;\n.z4f70;\nrtrue;\n",
       testing::all_jumps()},
      {"jump to its own line is forward, and labelled", " 4f51:  jump  4f51\n 4f54:  rtrue \n",
       ".z4f51;\nrtrue;\n", {}},
      {"several jumps back, one label",
       " 4f51:  inc  local0\n 4f53:  jump  4f51\n 4f56:  jump  4f51\n",
       ".z4f51;\nlocal0++;\njump z4f51;\njump z4f51;\n", {}},
      {"the jump keeps the listing's leading zeros", " 4f51:  inc  local0\n 4f53:  jump  04f51\n",
       ".z4f51;\nlocal0++;\njump z04f51;\n", {}},
      {"a target named only before it gets no label",
       " 4f51:  jump  4f56\n 4f54:  rfalse \n 4f56:  rtrue \n", "rfalse;\nrtrue;\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(translate_body(c.code, c.options), c.expected) << c.name;
}

TEST(LabelTest, TheLastRoutineOfAListingCutShortRunsToItsEnd) {
  // The text stops right after the jump, with no blank line or end mark to close the routine.
  const std::string cut = "Routine 4f50, 1 local\n\n 4f51:  inc  local0\n 4f53:  jump  4f51\n";
  auto t = testing::translate_text(cut, testing::report_with());
  EXPECT_EQ(t.status, 3);
  EXPECT_EQ(testing::body(t.output), ".z4f51;\nlocal0++;\njump z4f51;\n");
}

TEST(LabelTest, EachRoutineEndsAtTheNextHeaderAfterItsBlankLine) {
  // The jump back in the second routine names a line of the first: the first
  // routine's scan must stop at its own end, so it writes no label for it.
  std::string l = testing::listing_with(
      " 4f51:  store  local0 #01\n 4f54:  rtrue \n\nRoutine 4f60, 0 locals\n\n"
      " 4f61:  jump  4f51\n");
  // No `.z4f51;` may stand before `local0=01;`, although the second routine does write its jump
  // there.
  EXPECT_EQ(testing::body(testing::translate_text(l, testing::report_with()).output),
            "local0=01;\nrtrue;\n];\n\n" + testing::separator() + "\n\n[rn_4f60 ;\njump z4f51;\n");
}

}  // namespace
}  // namespace quillmoth
