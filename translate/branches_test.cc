/*
 * Feeds short instruction listings to the translator and compares the whole text that comes out,
 * blanks and line ends included. Most cases are rows of a Shape table that expect_shapes runs one
 * after another, each behind the same leading statement. The tables go from single conditions and
 * chains to returns, jumps back and nested blocks. The last tests call the translator directly,
 * for chains with jz, for blocks whose end is never reached and for a large number of open blocks.
 */
#include <gtest/gtest.h>

#include <span>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

using testing::translate_body;

// A statement that ends its output line before each shape, as the shapes
// assume: a sense reversal is possible from there on.
const char* const kBefore = " 4f50:  store  local9 #00\n";
// This is what kBefore turns into; it stands before the expected text of each shape, so the tables
// leave it out.
const char* const kBeforeOut = "local9=00;\n";

// The pointers own nothing: text built at run time must stay alive in a named string until
// expect_shapes has returned.
struct Shape { const char* name; const char* code; const char* expected; TranslateOptions options; };

// A mismatch is reported with the shape's name and does not stop the loop, so one run shows all
// the shapes that differ.
void expect_shapes(std::span<const Shape> shapes) {
  for (const Shape& s : shapes)
    EXPECT_EQ(translate_body(std::string(kBefore) + s.code, s.options),
              std::string(kBeforeOut) + s.expected)
        << s.name;
}

TEST(BranchTest, OutputShapes) {
  const Shape shapes[] = {
      {"if block",
       " 4f60:  je  local0 #05 ?~4f6a\n 4f64:  store  local1 #01\n 4f67:  store  local2 #02\n"
       " 4f6a:  rtrue \n",
       "if (local0==05)\n { \n local1=01;\n local2=02;\n }\nrtrue;\n", {}},
      {"or chain",
       " 4f70:  je  local0 #05 ?4f78\n 4f74:  je  local0 #07 ?~4f7e\n 4f78:  store  local1 #01\n"
       " 4f7b:  store  local2 #02\n 4f7e:  rtrue \n",
       "if (local0==05) ||(local0==07)\n { \n local1=01;\n local2=02;\n }\nrtrue;\n", {}},
      {"and chain",
       " 4f80:  je  local0 #05 ?~4f8e\n 4f84:  je  local1 #07 ?~4f8e\n 4f88:  store  local2 #01\n"
       " 4f8b:  store  local3 #02\n 4f8e:  rtrue \n",
       "if (local0==05)&&(local1==07)\n { \n local2=01;\n local3=02;\n }\nrtrue;\n", {}},
      {"if with else",
       " 4fa0:  je  local0 #05 ?~4faa\n 4fa4:  store  local1 #01\n 4fa7:  jump  4fad\n"
       " 4faa:  store  local1 #02\n 4fad:  rtrue \n",
       "if (local0==05)\n { \n local1=01;\n }\nlocal1=02;\nrtrue;\n", {}},
      {"if with else, all jumps",
       " 4fa0:  je  local0 #05 ?~4faa\n 4fa4:  store  local1 #01\n 4fa7:  jump  4fad\n"
       " 4faa:  store  local1 #02\n 4fad:  rtrue \n",
       "if (local0==05)\n { \n local1=01;\n jump z4fad;\n }\nlocal1=02;\n.z4fad;\nrtrue;\n",
       testing::all_jumps()},
      {"block on the condition's line",
       " 4fb0:  je  local0 #05 ?~4fb7\n 4fb4:  store  local1 local2\n 4fb7:  rtrue \n",
       "if (local0==05) local1=local2;\nrtrue;\n", {}},
      {"a constant ending the skipped line reverses the sense",
       " 4fb0:  je  local0 #05 ?~4fb7\n 4fb4:  store  local1 #01\n 4fb7:  rtrue \n",
       "if (local0~=05) local1=01;\nrtrue;\n", {}},
      {"loop",
       " 4f90:  jz  local0 ?4f98\n 4f93:  dec  local0\n 4f95:  jump  4f90\n 4f98:  rtrue \n",
       ".z4f90;\nif (local0)\n {  \n local0--;\n jump z4f90;\n }\nrtrue;\n", {}},
  };
  expect_shapes(shapes);
}

// These branches open no block, so the condition tells when the branch is taken, and "~" negates
// it. The blanks are part of the result: "~rtrue" gives " rtrue;" with a blank in place of the
// "~", and jz adds one more before the branch text. For a jump back the jump is already part of
// the line, so the blank from jz ends up behind it.
TEST(BranchTest, ReturningAndBackwardBranchesWriteTheirOwnCondition) {
  const Shape shapes[] = {
      {"je rtrue", " 4f60:  je  local0 #05 rtrue\n", "if (local0==05)rtrue;\n", {}},
      {"je ~rtrue", " 4f60:  je  local0 #05 ~rtrue\n", "if (local0~=05) rtrue;\n", {}},
      {"jz rtrue", " 4f60:  jz  local0 rtrue\n", "if (~~local0) rtrue;\n", {}},
      {"jz ~rfalse", " 4f60:  jz  local0 ~rfalse\n", "if (local0)  rfalse;\n", {}},
      {"jl rtrue", " 4f60:  jl  local0 #05 rtrue\n", "if (local0<05)rtrue;\n", {}},
      {"jg ~rtrue", " 4f60:  jg  local0 #05 ~rtrue\n", "if (local0<=05) rtrue;\n", {}},
      {"jin rtrue", " 4f60:  jin  local0 local1 rtrue\n", "if (local0 in local1)rtrue;\n", {}},
      {"test_attr rfalse", " 4f60:  test_attr  local0 #03 rfalse\n",
       "if (local0 has 03)rfalse;\n", {}},
      {"test_attr ~rfalse", " 4f60:  test_attr  local0 #03 ~rfalse\n",
       "if (local0 hasnt 03) rfalse;\n", {}},
      {"backward",
       " 4fc0:  store  local1 #01\n 4fc3:  inc  local0\n 4fc6:  je  local0 #05 4fc0\n"
       " 4fca:  rtrue \n",
       ".z4fc0;\nlocal1=01;\nlocal0++;\nif (local0==05)  jump z4fc0;\nrtrue;\n", {}},
      {"backward on failure",
       " 4fc0:  inc  local0\n 4fc2:  jz  local0 ~4fc0\n 4fc5:  rtrue \n",
       ".z4fc0;\nlocal0++;\nif (local0)  jump z4fc0; \nrtrue;\n", {}},
      {"two branches back to one line join with ||",
       " 4fc0:  inc  local0\n 4fc2:  je  local0 \"to\" ~4fc0\n 4fc9:  je  g59 #01 ~4fc0\n"
       " 4fce:  dec  g80\n",
       ".z4fc0;\nlocal0++;\nif (local0~=\"to\")||(g59~=01)  jump z4fc0;\ng80--;\n", {}},
  };
  expect_shapes(shapes);
}

TEST(BranchTest, Handlers) {
  // A forward branch without "~" skips the block when its test holds, so the block gets the
  // opposite test: jl to 4f6c is written ">=" and jg "<=". In the case with the mask on the stack,
  // the pushed local1 appears twice in the text but is taken off once; the underflow mark at
  // ret_popped shows that nothing is left.
  const Shape shapes[] = {
      {"je with four operands",
       " 4f60:  je  local0 #01 #02 #03 ?~4f68\n 4f66:  rfalse \n 4f67:  rfalse \n 4f68:  rtrue \n",
       "if (local0==01 or 02 or 03)\n { \n rfalse;\n rfalse;\n }\nrtrue;\n", {}},
      {"jl and jg negated",
       " 4f60:  jl  local0 #05 4f6c\n 4f64:  rfalse \n 4f65:  jg  local0 #07 4f6c\n 4f69:  rfalse \n"
       " 4f6c:  rtrue \n",
       "if (local0>=05)\n { \n rfalse;\n if (local0<=07)\n  {  \n  rfalse;\n  }\n }\nrtrue;\n", {}},
      {"jin", " 4f60:  jin  local0 local1 ~4f66\n 4f64:  rfalse \n 4f65:  rfalse \n 4f66:  rtrue \n",
       "if (local0 in local1)\n { \n rfalse;\n rfalse;\n }\nrtrue;\n", {}},
      {"test", " 4f60:  test  local0 #04 ~4f66\n 4f64:  rfalse \n 4f65:  rfalse \n 4f66:  rtrue \n",
       "if (local0&04)==(04)\n {  \n rfalse;\n rfalse;\n }\nrtrue;\n", {}},
      {"test with its mask from the stack",
       " 4f60:  push  local1\n 4f62:  test  local0 sp rtrue\n 4f66:  ret_popped \n",
       "if (local0&local1)==(local1) rtrue;\n![Stack underflow at 4f66]\nreturn ();\n", {}},
      {"test_attr", " 4f60:  test_attr  local0 #03 4f66\n 4f64:  rfalse \n 4f65:  rfalse \n 4f66:  rtrue \n",
       "if (local0 hasnt 03)\n { \n rfalse;\n rfalse;\n }\nrtrue;\n", {}},
      {"dec_chk and inc_chk", " 4f60:  dec_chk  local0 #05 rtrue\n 4f64:  inc_chk  local1 #02 ~rfalse\n",
       "if (local0--==05)rtrue;\nif (local1++==02) rfalse;\n", {}},
      {"scan_table",
       " 4f60:  scan_table  local0 local1 local2 -> local3 ~4f6a\n 4f67:  rfalse \n 4f68:  rfalse \n"
       " 4f6a:  rtrue \n",
       "if (local3=(@scan_table local0,local1,local2))\n { \n rfalse;\n rfalse;\n }\nrtrue;\n", {}},
  };
  expect_shapes(shapes);
}

TEST(BranchTest, LinesWhereBlocksClose) {
  // The block opened at 4f53 ends at 4f5c, the line of the jump itself, so the brace must come
  // before the jump. A jump back is written with or without the all-jumps option, hence one
  // expected text for both runs.
  const char* const loop =
      " 4f51:  95 01     inc    local0\n"
      " 4f53:  a0 01 c8  jz     local1 ~4f5c\n"
      " 4f56:  0d 02 01  store  local2 #01\n"
      " 4f59:  0d 03 02  store  local3 #02\n"
      " 4f5c:  8c ff f4  jump   4f51\n"
      " 4f5f:  b0        rtrue \n";
  const char* const loop_out =
      ".z4f51;\nlocal0++;\nif (~~local1)\n {  \n local2=01;\n local3=02;\n }\njump z4f51;\n"
      "rtrue;\n";
  const std::string before_back =
      " 4f60:  store  local1 #01\n 4f63:  jz  local0 ~4f6c\n 4f66:  store  local2 #02\n"
      " 4f69:  store  local3 #03\n";
  // The label at the top is there only because the lines appended below branch back to 4f60;
  // before_back alone would not ask for it.
  const std::string before_back_out =
      ".z4f60;\nlocal1=01;\nif (~~local0)\n {  \n local2=02;\n local3=03;\n }\n";
  const std::string one_back = before_back + " 4f6c:  je  local1 #05 4f60\n 4f70:  rtrue \n";
  const std::string one_back_out = before_back_out + "if (local1==05)  jump z4f60;\nrtrue;\n";
  // Both branches return to 4f60, and taking either one means the jump, so they share one "if"
  // joined with "||". The first of them also stands where a block closes and must still open a new
  // "if" after the brace.
  const std::string two_back =
      before_back + " 4f6c:  je  local1 #05 4f60\n 4f70:  je  local2 #06 4f60\n 4f74:  rtrue \n";
  const std::string two_back_out =
      before_back_out + "if (local1==05)||(local2==06)  jump z4f60;\nrtrue;\n";
  // In the last shape the blocks opened at 4f60, 4f66 and 4f6c end at 4f78, 4f80 and 4f78. Two
  // braces are due at 4f78 although the block opened between them ends later, so ends have to be
  // counted by address; comparing only the innermost open block would stop too early.
  const Shape shapes[] = {
      {"a jump back where a block closes", loop, loop_out, {}},
      {"a jump back where a block closes, all jumps", loop, loop_out, testing::all_jumps()},
      {"a branch back where a block closes", one_back.c_str(), one_back_out.c_str(), {}},
      {"two branches back where a block closes", two_back.c_str(), two_back_out.c_str(), {}},
      {"two nested blocks end at one line",
       " 4f60:  jz  local0 ~4f6f\n 4f63:  store  local1 #01\n 4f66:  jz  local2 ~4f6f\n"
       " 4f69:  store  local3 #03\n 4f6c:  store  local4 #04\n 4f6f:  rtrue \n",
       "if (~~local0)\n {  \n local1=01;\n if (~~local2)\n  {   \n  local3=03;\n  local4=04;\n"
       "  }\n }\nrtrue;\n", {}},
      {"a block ending later stands between two that end at one line",
       " 4f60:  jz  local0 ~4f78\n 4f63:  store  local1 #01\n 4f66:  jz  local2 ~4f80\n"
       " 4f69:  store  local3 #03\n 4f6c:  jz  local4 ~4f78\n 4f6f:  store  local5 #05\n"
       " 4f72:  store  local6 #06\n 4f75:  store  local7 #07\n 4f78:  store  local8 #08\n"
       " 4f7b:  store  local10 #0a\n 4f80:  rtrue \n",
       "if (~~local0)\n {  \n local1=01;\n if (~~local2)\n  {   \n  local3=03;\n"
       "  if (~~local4)\n   {    \n   local5=05;\n   local6=06;\n   local7=07;\n   }\n  }\n"
       " local8=08;\n local10=0a;\n }\nrtrue;\n", {}},
  };
  expect_shapes(shapes);
}

TEST(BranchTest, JzContinuesTheChainItStandsIn) {
  // The first four branches all go to 5ddb, so each finds its own target at the end of the next
  // line and joins with "&&". The fourth is followed by a branch to 5dcc, which ends the chain and
  // opens the block. The jump at 5dc9 goes forward and is left out.
  const char* code =
      " 5dad:  je  local1 \"then\" ~5ddb\n"
      " 5db3:  jg  g3d #00 ~5ddb\n"
      " 5db7:  jz  local3 ~5ddb\n"
      " 5dba:  jz  g71 ~5ddb\n"
      " 5dbd:  je  local10 #00 \".\" ~5dcc\n"
      " 5dc4:  store  local1 \"the\"\n"
      " 5dc9:  jump  5ddb\n"
      " 5dcc:  storew  g6d #00 #d2\n"
      " 5dd2:  rtrue \n"
      " 5ddb:  rfalse \n";
  EXPECT_EQ(translate_body(std::string(kBefore) + code),
            std::string(kBeforeOut) +
                "if (local1==\"then\")&&(g3d>00)&&(~~local3) &&(~~g71)\n {  \n"
                " if (local10==00 or \".\")\n  {  \n  local1=\"the\";\n  }\n"
                " (g6d-->00)=d2;\n rtrue;\n }\nrfalse;\n");
}

TEST(BranchTest, BlocksStillOpenAreClosedBeforeTheRoutineEnds) {
  // Neither 4f70 nor 4f80 appears as a line, so no line can close these blocks and the end of each
  // part does it with "};". The second block is again indented by one step, which shows that the
  // depth went back to zero in between.
  std::string l = testing::listing_with(
      std::string(kBefore) +
      " 4f60:  je  local0 #05 ?~4f70\n 4f64:  rfalse \n\norphan code fragment:\n\n"
      " 4f66:  je  local0 #06 ?~4f80\n 4f6a:  rfalse \n 4f6b:  rtrue \n");
  EXPECT_EQ(testing::body(testing::translate_text(l, testing::report_with()).output),
            std::string(kBeforeOut) +
                "if (local0==05)\n { \n rfalse;\n  };\n];\n!orphan code\n[rn_orphan0;\n"
                "if (local0==06)\n { \n rfalse;\n rtrue;\n  };\n");
}

TEST(BranchTest, ManyOpenBlocksAndTargetsAreAllKept) {
  std::string code = kBefore;
  const int n = 150;
  // The blocks nest: the first ends at 6000 and the innermost, with i = 149, at 5dac. With 150
  // different ends the address table has to grow from 32 slots to 512 while blocks are open.
  for (int i = 0; i < n; ++i) code += strf(" %x:  jz  local0 ~%x\n", 0x5000 + 4 * i, 0x6000 - 4 * i);
  code += " 5800:  rtrue \n";
  // Counting down makes the addresses rise, from 5dac to 6000, as in a real listing.
  for (int i = n - 1; i >= 0; --i) code += strf(" %x:  jump  5000\n", 0x6000 - 4 * i);
  // Each jump stands on a line where a block closed, and goes back.
  std::string out = translate_body(code, testing::all_jumps());
  std::size_t closes = 0;
  for (std::size_t at = out.find('}'); at != std::string::npos; at = out.find('}', at + 1)) ++closes;
  EXPECT_EQ(closes, static_cast<std::size_t>(n));
  EXPECT_EQ(out.find("};"), std::string::npos) << "every block closes at its own end";
  EXPECT_NE(out.find(".z5000;\n"), std::string::npos);
  // The last 14 characters are the outermost brace and the jump at 6000, with no indent since no
  // block is open any more.
  EXPECT_EQ(out.substr(out.size() - 14), "}\njump z5000;\n");
}

}  // namespace
}  // namespace quillmoth
