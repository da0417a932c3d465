/*
 * Checks how a value pushed by one instruction comes back as text in a later one, by comparing the
 * exact output of short listings. A pushed expression writes nothing until something takes it off,
 * but a stored call is written at once when the look-ahead finds no consumer for it. The tests
 * cover that look-ahead, the stack instructions with their underflow notes, and the parentheses an
 * expression gets beside an operator.
 */
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

using testing::body;
using testing::listing_with;
using testing::report_with;
using testing::translate_body;
using testing::translate_text;

// A string section that marks the story as compiled by Inform: stored call
// results then go onto the stack without looking for their consumer.
const char* const kInformStrings = " 5000: S001 \"first\"\n 5004: S002 \" / Inform v\"\n";

// The product is pushed, the call takes it as its argument, and the call is pushed in turn for
// ret_popped. The argument stays bare because it stands next to no operator.
TEST(StackTest, FoldsAChainIntoOneStatement) {
  const char* code =
      " 4e20:  mul  local0 local1 -> sp\n"
      " 4e24:  call_2s  4e2a sp -> sp\n"
      " 4e28:  ret_popped \n";
  EXPECT_EQ(translate_body(code), "return (rn_4e2a(local0*local1));\n");
  EXPECT_EQ(translate_body(code, {}, {}, kInformStrings), "return (rn_4e2a(local0*local1));\n");
}

// The look-ahead from the call meets the "->" of add before any consumer word and gives up, so the
// call is written and not pushed. print_num then finds the copy empty, which gives the underflow
// note and an empty operand.
TEST(StackTest, StoredCallWithoutConsumerIsWrittenAtOnce) {
  const char* code =
      " 4e20:  call_2s  4e2a local0 -> sp\n"
      " 4e24:  add  local1 #01 -> local2\n"
      " 4e28:  print_num  sp\n";
  EXPECT_EQ(translate_body(code),
            "rn_4e2a(local0);\nlocal2=local1+01;\n![Stack underflow at 4e28]\nprint ;\n");
  // With the Inform marker the call waits on the copy until print_num takes it, so its text comes
  // after the add.
  EXPECT_EQ(translate_body(code, {}, {}, kInformStrings),
            "local2=local1+01;\nprint rn_4e2a(local0);\n");
}

// The look-ahead compares single words and keeps no track of quotes. "pop" in the first string
// counts as a consumer, so the first call is pushed and not written; "->" in the second string
// ends the search, so the second call is written at once.
TEST(StackTest, ConsumerWordsInsideQuotedTextCount) {
  EXPECT_EQ(translate_body(" 4e20:  call_1s  4e2a -> sp\n 4e24:  print  \"a pop b\"\n"
                           " 4e2c:  call_1s  4e2a -> sp\n 4e30:  print  \"a -> b\"\n"),
            "print \"a pop b\";\nrn_4e2a();\nprint \"a -> b\";\n");
}

// The sp that would count as a consumer lies past end_of_routine_marker, so the call is written
// before its own routine closes.
TEST(StackTest, LookAheadStopsAtTheEndOfTheRoutine) {
  std::string l = listing_with(
      " 4e20:  call_1s  4e2a -> sp\n\nRoutine 4f60, 0 locals\n\n 4f61:  print_num  sp\n");
  EXPECT_EQ(body(translate_text(l, report_with()).output),
            "rn_4e2a();\n];\n\n" + testing::separator() +
                "\n\n[rn_4f60 ;\n![Stack underflow at 4f61]\nprint ;\n");
}

// The copy is empty at pointer 0. The count #ffff is 65535, more than the one entry held, so the
// pointer becomes 0; read as signed it would be -1 and raise the pointer. A push suppresses its
// line feed and a pop does not, so the two together leave one empty line.
TEST(StackTest, StackInstructions) {
  struct Case { const char* name; const char* code; const char* expected; };
  const Case cases[] = {
      {"pull", " 4e20:  push  #05\n 4e24:  pull  local0\n", "local0=05;\n"},
      {"operands pop in Z-machine order",
       " 4e20:  push  local1\n 4e24:  push  local2\n 4e28:  add  sp sp -> local0\n",
       "local0=local2+local1;\n"},
      {"pop leaves an empty line", " 4e20:  push  #05\n 4e24:  pop \n", "\n"},
      {"pop_stack drops its count",
       " 4e20:  push  #01\n 4e24:  push  #02\n 4e28:  push  #03\n 4e2c:  pop_stack  #02\n"
       " 4e30:  print_num  sp\n",
       "\nprint 01;\n"},
      {"pop_stack never goes below empty",
       " 4e20:  push  #01\n 4e24:  pop_stack  #ffff\n 4e28:  print_num  sp\n",
       "\n![Stack underflow at 4e28]\nprint ;\n"},
      {"pop_stack with a variable count drops nothing",
       " 4e20:  push  #01\n 4e24:  pop_stack  local0\n 4e28:  print_num  sp\n", "\nprint 01;\n"},
      {"underflow", " 4e2a:  ret_popped \n", "![Stack underflow at 4e2a]\nreturn ();\n"},
      {"routine word from the stack",
       " 4e20:  loadw  local0 #02 -> sp\n 4e24:  call_1n  sp\n", "rn_(local0-->02)();\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(translate_body(c.code), c.expected) << c.name;
}

TEST(StackTest, ManyPushesAreAllKept) {
  std::string code;
  // Pushes 00 to 95 in hexadecimal, so a lost or overwritten entry would show in the values taken
  // off below.
  for (int i = 0; i < 150; ++i) code += " 4e20:  push  #" + strf("%02x", i) + "\n";
  code += " 4f00:  add  sp sp -> local0\n";
  // The add has taken 95 and 94 and left 148 entries; 147 pops leave only the first, 00, for
  // ret_popped.
  for (int i = 0; i < 147; ++i) code += " 4f04:  pop \n";
  code += " 4f08:  ret_popped \n";
  EXPECT_EQ(translate_body(code), "local0=95+94;\n" + std::string(147, '\n') + "return (00);\n");
}

// In "sub sp sp" the left operand is the entry pushed last, the sum, and the right one is the
// quotient below it. Both are infix and get parentheses, while the sum passed to rn_5100 is an
// argument and gets none.
TEST(StackTest, InfixExpressionsAreParenthesizedNextToOperators) {
  const char* code =
      " 4e20:  sub  local0 local1 -> sp\n"
      " 4e24:  div  sp #03 -> sp\n"
      " 4e28:  mul  local1 #02 -> sp\n"
      " 4e2c:  add  local0 sp -> sp\n"
      " 4e30:  sub  sp sp -> local2\n"
      " 4e34:  add  local0 #01 -> sp\n"
      " 4e38:  loadw  local1 sp -> local3\n"
      " 4e3c:  add  local0 local1 -> sp\n"
      " 4e40:  call_vs  5100 sp -> local4\n"
      " 4e46:  mul  local0 local1 -> sp\n"
      " 4e4a:  not  sp -> local5\n";
  EXPECT_EQ(translate_body(code),
            "local2=(local0+(local1*02))-((local0-local1)/03);\n"
            "local3=(local1-->(local0+01));\n"
            "local4=rn_5100(local0+local1);\n"
            "local5=~(local0*local1);\n");
}

// The result depends on two things: whether the entry was stored as infix, and whether the place
// that takes it is next to an operator. Only when both hold are parentheses added.
TEST(StackTest, WhereInfixExpressionsGetParentheses) {
  struct Case { const char* name; const char* code; const char* expected; };
  const Case cases[] = {
      {"plain entries stay bare",
       " 4e20:  push  local1\n 4e24:  loadw  local0 #01 -> sp\n 4e28:  add  sp sp -> local2\n",
       "local2=(local0-->01)+local1;\n"},
      {"infix entries on both sides",
       " 4e20:  or  local0 local1 -> sp\n 4e24:  mod  local2 #03 -> sp\n"
       " 4e28:  add  sp sp -> local2\n",
       "local2=(local2%03)+(local0|local1);\n"},
      {"and writes its own parentheses",
       " 4e20:  and  local0 local1 -> sp\n 4e24:  add  sp #01 -> local2\n",
       "local2=(local0&local1)+01;\n"},
      {"and takes infix operands in parentheses",
       " 4e20:  add  local0 local1 -> sp\n 4e24:  and  sp #01 -> local2\n",
       "local2=((local0+local1)&01);\n"},
      {"store value", " 4e20:  add  local0 local1 -> sp\n 4e24:  store  local2 sp\n",
       "local2=local0+local1;\n"},
      {"array and index, not the value",
       " 4e20:  add  local0 #01 -> sp\n 4e24:  add  local1 #02 -> sp\n"
       " 4e28:  storew  sp sp local3\n 4e2c:  add  local2 #03 -> sp\n"
       " 4e30:  storeb  local0 local1 sp\n",
       "((local1+02)-->(local0+01))=local3;\n(local0->local1)=local2+03;\n"},
      {"property object and number, not the value",
       " 4e20:  add  local0 #01 -> sp\n 4e24:  get_prop  sp local1 -> local2\n"
       " 4e28:  add  local0 #01 -> sp\n 4e2c:  put_prop  local1 local2 sp\n",
       "local2=(local0+01).local1;\nlocal1.local2=local0+01;\n"},
      {"comparisons and prints stay bare",
       " 4e20:  add  local0 #01 -> sp\n 4e24:  je  sp #05 rtrue\n"
       " 4e28:  sub  local0 #01 -> sp\n 4e2c:  print_num  sp\n",
       "if (local0+01==05)rtrue;\nprint local0-01;\n"},
      {"test: first reading of the mask in parentheses, second bare",
       " 4e20:  add  local0 #01 -> sp\n 4e24:  test  local1 sp rtrue\n",
       "if (local1&(local0+01))==(local0+01) rtrue;\n"},
      {"push sp keeps the mark of the infix entry it takes",
       " 4e20:  add  local0 #01 -> sp\n 4e24:  push  sp\n 4e28:  mul  sp #02 -> local1\n",
       "local1=(local0+01)*02;\n"},
      {"push sp of a plain entry, and push of a variable, are plain",
       " 4e20:  and  local0 #01 -> sp\n 4e24:  push  sp\n 4e28:  mul  sp #02 -> local1\n"
       " 4e2c:  push  local2\n 4e30:  mul  sp #03 -> local3\n",
       "local1=(local0&01)*02;\nlocal3=local2*03;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(translate_body(c.code), c.expected) << c.name;
}

}  // namespace
}  // namespace quillmoth
