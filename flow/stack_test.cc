/*
 * Checks the stack plan by running short instruction listings through the real chain of steps,
 * from lifting to blocks and joined conditions to follow_stack, and comparing the plan with a line
 * of text. Writing the plan as text lets one table cover folding, values kept on the stack,
 * assembly, underflow and joined increments. Each case builds its own routine and plan, so no
 * state passes from one to the next.
 */
#include "flow/stack.h"

#include <gtest/gtest.h>

#include "flow/blocks.h"
#include "flow/conditions.h"
#include "tests/sound_support.h"

namespace quillmoth::flow {
namespace {

// The lifted code is kept beside the plan because describe needs its size and its instructions to
// interpret the plan's maker numbers.
struct Followed {
  testing::LiftedRoutine lifted;
  StackPlan plan;
};

Followed followed(const char* lines) {
  Followed f{testing::lifted_routine(lines), {}};
  const std::vector<lift::Lifted>& code = f.lifted.code;
  // Conditions are folded into values last, on the joined graph: a branch that pushes 0 or 1 then
  // counts as one maker, where two separate pushes would leave the pop with two makers and so with
  // source -1.
  std::vector<Node> nodes = fold_condition_values(join_conditions(blocks(code), code), code);
  f.plan = follow_stack(code, nodes);
  return f;
}

// Each pop as "p<-maker" (or "p<-sp", with "!" for an underflow), the folded
// makers as "f:..." and the instructions in assembly as "a:...".
std::string describe(const Followed& f) {
  std::string out;
  for (std::size_t p = 0; p < f.plan.source.size(); ++p) {
    // -1 also stands for a pop with several possible makers: pushes 1 and 3 meeting at one
    // print_num give "0<-sp", without "!" since the stack is not empty there.
    int m = f.plan.source[p];
    testing::append(out, p, "<-", m < 0 ? std::string("sp") : std::to_string(m));
    if (f.plan.underflow[p]) out += "!";
    out += " ";
  }
  out += "f:";
  for (std::size_t m = 0; m < f.plan.folded.size(); ++m) {
    // Makers numbered from code.size() up are nodes and have no entry in the code, so the size is
    // tested before indexing. With six instructions, node 0 is maker 6.
    if (f.plan.folded[m] && (m >= f.lifted.code.size() || f.lifted.code[m].pushes)) testing::append(out, " ", m);
  }
  out += " a:";
  for (std::size_t i = 0; i < f.plan.assembly.size(); ++i) {
    if (f.plan.assembly[i]) testing::append(out, " ", i);
  }
  for (std::size_t i = 0; i < f.plan.step.size(); ++i) {
    // A step above the push's own index is x++ ("step 0=1"), one below it ++x ("step 1=0").
    if (f.plan.step[i] >= 0) testing::append(out, " step ", i, "=", f.plan.step[i]);
  }
  return out;
}

// Numbers in the expected plans are positions in the listing, not addresses. Pops count from the
// top of the stack: after calls 0 and 1, sub takes 1 first, hence "0<-1 1<-0".
TEST(StackPlanTest, Values) {
  struct Case { const char* name; const char* lines; const char* plan; };
  const Case cases[] = {
      {"calls fold into their user",
       "100: call_1s 200 -> sp\n103: call_1s 204 -> sp\n106: sub sp sp -> local0\n10a: rtrue",
       "0<-1 1<-0 f: 0 1 a:"},
      {"a value used after a statement that changes what it reads stays on the stack",
       "100: add g10 #01 -> sp\n104: store g10 #05\n107: print_num sp\n109: rtrue",
       "0<-0 f: a: 0 2"},
      {"a value moves past a statement that it does not touch",
       "100: add local1 #01 -> sp\n104: store local2 #05\n107: print_num sp\n109: rtrue",
       "0<-0 f: 0 a:"},
      {"a call does not move past a print",
       "100: call_1s 200 -> sp\n103: print \"x\"\n106: print_num sp\n108: rtrue",
       "0<-0 f: a: 0 2"},
      {"a value that meets itself from two paths stays on the stack",
       "100: jz local0 10a\n103: push #05\n106: jump 10d\n10a: push #07\n10d: print_num sp\n10f: rtrue",
       "0<-sp f: a: 1 3 4"},
      {"a condition used as a value folds",
       "100: je local0 local1 10b\n105: push #00\n108: jump 10e\n10b: push #01\n10e: pull local2\n111: rtrue",
       "0<-6 f: 6 a:"},
      {"a value across a jump to the node after",
       "100: call_1s 200 -> sp\n103: jump 106\n106: print_num sp\n108: rtrue",
       "0<-0 f: 0 a:"},
      {"a value never taken is still pushed",
       "100: call_1s 200 -> sp\n103: rtrue",
       "f: a: 0"},
      {"a value from an empty stack",
       "100: print_num sp\n102: rtrue",
       "0<-sp! f: a: 0"},
      {"an assembly user takes a plain value as it is",
       "100: push local1\n103: art_shift sp #02 -> local0\n107: rtrue",
       "0<-0 f: 0 a: 1"},
      {"an assembly user keeps a computed value on the stack",
       "100: add local1 #01 -> sp\n104: art_shift sp #02 -> local0\n108: rtrue",
       "0<-0 f: a: 0 1"},
      {"a property length folds with its address",
       "100: get_prop_addr local0 #05 -> sp\n104: get_prop_len sp -> local1\n107: rtrue",
       "0<-0 f: 0 a:"},
      {"a property length of anything else is assembly",
       "100: add local0 #05 -> sp\n104: get_prop_len sp -> local1\n107: rtrue",
       "0<-0 f: a: 0 1"},
      {"a push and the increment after it fold as x++",
       "100: push local1\n103: inc local1\n105: print_num sp\n107: rtrue",
       "0<-0 f: 0 a: step 0=1"},
      {"an increment and the push after it fold as ++x",
       "100: inc local1\n102: push local1\n105: jg sp local2 ~10a\n109: rtrue\n10a: rfalse",
       "0<-1 f: 1 a: step 1=0"},
      {"x++ kept on the stack is written as it is",
       "100: push local1\n103: inc local1\n105: art_shift sp #02 -> local0\n109: rtrue",
       "0<-0 f: a: 0 2"},
      {"the top of the stack changed in place",
       "100: push local1\n103: inc sp\n105: pull local2\n108: rtrue",
       "0<-0 f: a: 0 1 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(followed(c.lines)), c.plan) << c.name;
}

}  // namespace
}  // namespace quillmoth::flow
