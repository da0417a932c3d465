/*
 * Feeds short listings of print instructions to translate_body and compares the whole translated
 * text, so a changed blank, semicolon or line feed fails a case. The tests go from single opcodes
 * to the fold of print, new_line and rtrue into one statement, and then to the look-ahead behind
 * that fold when instruction bytes are printed too.
 */
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

using testing::translate_body;

struct Case { const char* name; const char* code; const char* expected; };

// In the jump case the label .z4f51 stands before the print although the jump comes later, so jump
// targets must be known before the first statement is written.
TEST(PrintTest, Handlers) {
  const Case cases[] = {
      {"new_line", " 4f51:  new_line \n", "new_line;\n"},
      {"print_num", " 4f51:  print_num  local0\n", "print local0;\n"},
      {"print_char", " 4f51:  print_char  ' '\n", "print (char) ' ';\n"},
      {"print_obj", " 4f51:  print_obj  local0\n", "print (name) local0;\n"},
      {"print_addr", " 4f51:  print_addr  local0\n", "print (address) local0;\n"},
      {"print_paddr string", " 4f51:  print_paddr  s001\n", "print \"first\";\n"},
      {"print_paddr variable", " 4f51:  print_paddr  local0\n", "print (string) local0;\n"},
      {"style", " 4f51:  set_text_style  boldface\n 4f53:  set_text_style  roman\n",
       "style bold;\nstyle roman;\n"},
      {"print_ret keeps blanks", " 4f51:  print_ret  \" a  b \"\n", "\" a  b \";\n"},
      {"print then jump", " 4f51:  print  \"hi\"\n 4f55:  jump  4f51\n",
       ".z4f51;\nprint \"hi\";\njump z4f51;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(translate_body(c.code), c.expected) << c.name;
}

// A bare string statement in Inform prints its text and a new line and returns true. The three
// instructions may become one only when they follow each other directly and nothing jumps to the
// second or third. The rfalse after a folded group shows that the fold takes no more than its
// three instructions.
TEST(PrintTest, PrintNewLineRtrueFoldIntoABareString) {
  // As in txd's listings, every line holds its instruction bytes, and an
  // opcode without operands is followed by blanks.
  const Case cases[] = {
      {"folded",
       " 4f51:  b2 ...  print  \"hi\"\n 4f55:  bb  new_line \n 4f56:  b0  rtrue \n"
       " 4f57:  b1  rfalse \n",
       "\"hi\";\nrfalse;\n"},
      {"rfalse instead",
       " 4f51:  b2 ...  print  \"hi\"\n 4f55:  bb  new_line \n 4f56:  b1  rfalse \n",
       "print \"hi\";\nnew_line;\nrfalse;\n"},
      {"new_line ending its line",
       " 4f51:  b2 ...  print  \"hi\"\n 4f55:  bb  new_line\n 4f56:  0d 01 01  store  local0 #01\n"
       " 4f59:  b0  rtrue \n",
       "print \"hi\";\nnew_line;\nlocal0=01;\nrtrue;\n"},
      {"new_line ending its line, then rtrue",
       " 4f51:  b2 ...  print  \"hi\"\n 4f55:  bb  new_line\n 4f56:  b0  rtrue \n"
       " 4f57:  b1  rfalse \n",
       "\"hi\";\nrfalse;\n"},
      {"a branch lands on new_line",
       " 4f4f:  a0 01 45  jz  local0 ~4f55\n 4f51:  b2 ...  print  \"hi\"\n"
       " 4f55:  bb  new_line \n 4f56:  b0  rtrue \n",
       "if (~~local0)  print \"hi\";\nnew_line;\nrtrue;\n"},
      {"a jump lands on rtrue",
       " 4f51:  b2 ...  print  \"hi\"\n 4f55:  bb  new_line \n 4f56:  b0  rtrue \n"
       " 4f57:  8c ff fe  jump  4f56\n",
       "print \"hi\";\nnew_line;\n.z4f56;\nrtrue;\njump z4f56;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(translate_body(c.code), c.expected) << c.name;
}

// The look-ahead reads on to rfalse, finds nothing to fold and goes back. The bytes b2, bb and b1
// must then appear once each, in front of their own statement.
TEST(PrintTest, LookAheadWritesNoBytes) {
  TranslateOptions o;
  o.option_printhex = 1;
  EXPECT_EQ(translate_body(" 4f51:  b2 ...  print  \"hi\"\n 4f55:  bb  new_line \n"
                           " 4f56:  b1  rfalse \n",
                           o),
            "b2 print \"hi\";\nbb new_line;\nb1 rfalse;\n");
}

}  // namespace
}  // namespace quillmoth
