/*
 * Feeds small hand-written txd listings to the translator and compares the Inform source that
 * comes back, character for character. Tests of routine frames compare the complete output, down
 * to the shared closing text. Tests of statements compare just the statement part, obtained
 * through translate_body or body. Some also check the status and the console text, which the
 * result keeps apart from the source, so a run can report trouble and still return its full
 * output.
 */
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

using testing::body;
using testing::listing_with;
using testing::report_with;
using testing::separator;
using testing::translate_body;
using testing::translate_text;

// The leading bracket closes the last routine, because a routine is otherwise closed only when the
// next header is reached.
const char* const kClosing =
    "];\n\n![Quillmoth: Inform source rebuilt from a txd listing and an Infodump report\n]";

// The first header writes a closing bracket too, although no routine is open yet, so every full
// output has one right after the object count.
TEST(WalkerTest, MainRoutineWithoutInstructions) {
  std::string l =
      "high address = 4f51\n\nMain routine 4f50, 0 locals\n\n[End of code at 4f51]\n\n"
      "[Start of text at 5000]\n\n 5000: S001 \"x\"\n";
  auto t = translate_text(l, report_with());
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.output, "![Maximum Objects:0]\n\n];\n\n![Main routine]\n" + separator() +
                          "\n\n[rn_4f50 ;\n" + kClosing);
}

TEST(WalkerTest, RoutineFramesWithLocalsAndTheirEnds) {
  std::string l =
      "Routine 4f50, 3 locals (0000, 0000, 0000)\n\n 4f54:  b0  rtrue \n\n"
      "Routine 4f58, 1 local\n\n 4f59:  b1  rfalse \n\n[End of code at 4f5a]\n\n"
      " 5000: S001 \"x\"\n";
  // The local count alone yields the names local0 to local2; the initial values in parentheses
  // leave no trace in the output.
  auto t = translate_text(l, report_with());
  EXPECT_EQ(t.output, "![Maximum Objects:0]\n\n];\n\n" + separator() +
                          "\n\n[rn_4f50 local0 local1 local2 ;\nrtrue;\n];\n\n" + separator() +
                          "\n\n[rn_4f58 local0 ;\nrfalse;\n" + kClosing);
  // This listing has no high address line, so the value stays empty. 4f54 is the last instruction
  // before the second header; 4f59 does not appear, since the end-of-code mark follows it instead
  // of a header.
  EXPECT_EQ(t.console, "\n!High Address:\n.4f54") << "progress: the last line before a header";
}

TEST(WalkerTest, OpcodesWithoutHandlerAreWrittenInAssemblyForm) {
  struct Case { const char* name; const char* code; const char* expected; };
  // With nothing after the opcode a single space precedes the semicolon, but four spaces of
  // padding are kept as four. The address and code bytes are dropped in every row.
  const Case cases[] = {
      {"operands copied, control characters dropped",
       " 4f51:  be 06 4f 01  erase_window   #01 \x01x\r\n", "@erase_window   #01 x;\n"},
      {"quoted opcode word becomes a comment", " 4f51:  \"hello\" world\n",
       "!@\"hello\" world;\n"},
      {"opcode ending its line copies nothing of the next",
       " 4f51:  ba  quit\n 4f52:  b0  rtrue\n", "@quit ;\nrtrue;\n"},
      {"padding after the opcode is part of the rest of the line", " 4f51:  ba  quit    \n",
       "@quit    ;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(translate_body(c.code), c.expected) << c.name;
}

TEST(WalkerTest, AddressAndByteOptionsPrefixEveryStatement) {
  TranslateOptions o;
  o.option_printaddress = 1;
  o.option_printhex = 1;
  // The bytes come before the address label, and the dots inside the byte column are skipped: 8c
  // 00 05 ... 06 gives 8c 00 05 06.
  EXPECT_EQ(translate_body(" 4f51:  b0  rtrue\n 4f52:  8c 00 05 ... 06  new_line\n", o),
            "b0 .z4f51; rtrue;\n8c 00 05 06 .z4f52; new_line;\n");
}

TEST(WalkerTest, ActionRoutineHeadersTakeNoInstruction) {
  // txd's "Action routine for:" line is a line head; before an empty grammar
  // line its opcode word is the next instruction's address.
  auto listing = [](const char* grammar) {
    // An empty grammar leaves a line of blanks, which must yield no statement and must not swallow
    // the address 171a1 that follows.
    return std::string("Routine 171a0, 0 locals\n    Action routine for:\n        ") + grammar +
           "\n\n171a1:  b0                      rtrue           \n"
           "171a2:  b1                      rfalse          \n\n[End of code at 171a3]\n\n"
           " 5000: S001 \"x\"\n";
  };
  TranslateOptions addresses;
  addresses.option_printaddress = 1;
  struct Case { const char* name; std::string listing; TranslateOptions options; const char* expected; };
  const Case cases[] = {
      {"empty grammar line", listing(""), {}, "rtrue;\nrfalse;\n"},
      {"empty grammar line, with addresses", listing(""), addresses,
       ".z171a1; rtrue;\n.z171a2; rfalse;\n"},
      {"a grammar text is a statement of its own", listing("\"smell\""), {},
       "!@\"smell\" ;\nrtrue;\nrfalse;\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(body(translate_text(c.listing, report_with(), c.options).output), c.expected) << c.name;
}

TEST(WalkerTest, OrphanFragmentsOpenPseudoRoutines) {
  // Each orphan heading closes the open routine and starts one numbered from 0, so the two
  // fragments become rn_orphan0 and rn_orphan1.
  std::string l = listing_with(
      " 4f51:  b0  rtrue\n\norphan code fragment:\n\n 4f52:  b1  rfalse\n\n"
      "orphan code fragment:\n\n 4f53:  b0  rtrue\n");
  EXPECT_EQ(body(translate_text(l, report_with()).output),
            "rtrue;\n];\n!orphan code\n[rn_orphan0;\nrfalse;\n];\n!orphan code\n[rn_orphan1;\n"
            "rtrue;\n");
}

TEST(WalkerTest, TheCodeRunsToTheStringSectionOrToTheListingsEnd) {
  const std::string code =
      "high address = 4f5a\n\nRoutine 4f50, 1 local\n\n 4f51:  95 01  inc  local0\n"
      " 4f53:  b0  rtrue \n\nRoutine 4f54, 0 locals\n\n 4f55:  b1  rfalse \n";
  // The text heading is included here, so the second case has a string section that is present but
  // empty, which still counts as a complete listing with status 0.
  const std::string end_of_code = "\n[End of code at 4f56]\n\n[Start of text at 4f58]\n\n";
  const std::string end_of_text = "\n[End of text at 4f5c]\n\n[End of file]\n";
  struct Case {
    const char* name;
    std::string listing;
    int status;
    std::string console_end;
  };
  const Case cases[] = {
      {"a whole listing with strings", code + end_of_code + " 4f58: S001 \"x\"\n" + end_of_text, 0,
       "\n!High Address:4f5a\n"},
      {"a whole listing of a story without strings", code + end_of_code + end_of_text, 0,
       "\n!High Address:4f5a\n"},
      {"a listing cut short before its string section", code, 3,
       "\n!High Address:4f5a\n\nHmm... the listing has no string section: it may be cut short; "
       "the output may be incomplete.\n"},
  };
  for (const Case& c : cases) {
    auto t = translate_text(c.listing, report_with());
    EXPECT_EQ(t.status, c.status) << c.name;
    EXPECT_EQ(t.console, c.console_end) << c.name;
    // All three cases expect the same source: a cut-short listing changes the status and console
    // text, not the translated code.
    EXPECT_EQ(t.output, "![Maximum Objects:0]\n\n];\n\n" + separator() +
                            "\n\n[rn_4f50 local0 ;\nlocal0++;\nrtrue;\n];\n\n" + separator() +
                            "\n\n[rn_4f54 ;\nrfalse;\n" + kClosing)
        << c.name;
  }
}

}  // namespace
}  // namespace quillmoth
