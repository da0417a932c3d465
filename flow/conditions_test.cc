/*
 * Checks how chains of branches become single conditions, and conditions become pushed values, by
 * comparing text. Each case is a short listing that is lifted, cut into blocks, joined and folded;
 * the resulting nodes are then printed and matched against an expected string. The numbers before
 * a colon and after t are instruction indices, while those after go and next are node indices,
 * counted after merged nodes are gone.
 */
#include "flow/conditions.h"

#include <gtest/gtest.h>

#include "flow/blocks.h"
#include "tests/sound_support.h"

namespace quillmoth::flow {
namespace {

// tN holds when instruction N takes its branch, so a ~ in the listing does not show as a ! here:
// only a negation added by joining does.
std::string text(const Condition& c) {
  std::string out;
  switch (c.kind) {
    case Condition::Kind::kTest: testing::append(out, "t", c.test); break;
    case Condition::Kind::kNot: testing::append(out, "!", text(c.kids[0])); break;
    case Condition::Kind::kAnd: testing::append(out, "(", text(c.kids[0]), " & ", text(c.kids[1]), ")"); break;
    case Condition::Kind::kOr: testing::append(out, "(", text(c.kids[0]), " | ", text(c.kids[1]), ")"); break;
  }
  return out;
}

// Each node as its first and last instruction, then how it goes on.
std::string describe(const std::vector<Node>& nodes) {
  std::string out;
  for (const Node& n : nodes) {
    testing::append(out, n.code.front(), "-", n.code.back(), ":");
    // A folded node has stopped being a branch, so its condition is printed here and its single
    // way on by the next part below.
    if (n.pushes_condition) testing::append(out, " push ", n.negated ? "!" : "", text(n.condition));
    if (n.exit == Node::Exit::kBranch) testing::append(out, " if ", text(n.condition), " go ", n.target);
    if (n.exit == Node::Exit::kEnd) {
      out += " end";
    } else {
      testing::append(out, " next ", n.next);
    }
    out += "\n";
  }
  return out;
}

// Joining has to come before folding, which wants each push reached from one node alone. In the
// negated value case both tests go to the push of 0, and only once they are one node does it have
// a single predecessor. All steps get the same code, since nodes refer to it by index.
std::string joined(const char* lines) {
  const testing::LiftedRoutine lifted = testing::lifted_routine(lines);
  const std::vector<lift::Lifted>& code = lifted.code;
  return describe(fold_condition_values(join_conditions(blocks(code), code), code));
}

TEST(ConditionsTest, Chains) {
  struct Case { const char* name; const char* lines; const char* nodes; };
  // In (a || b) && c, node 1 cannot take in node 2, which node 0 also reaches. Node 0 first takes
  // in node 1, giving !t0 & t1, and only then node 2, whose predecessors are now both node 0. In
  // the value cases the pushes and the jump drop out of the printed ranges, so 0-0 is followed by
  // 4-5.
  const Case cases[] = {
      {"and: both fail to one place",
       "100: je local0 #05 ~110\n104: je local1 #07 ~110\n108: store local2 #01\n110: rtrue",
       "0-1: if (t0 | t1) go 2 next 1\n2-2: next 2\n3-3: end\n"},
      {"or: the first skips the second",
       "100: je local0 #05 108\n104: je local0 #07 ~110\n108: store local1 #01\n110: rtrue",
       "0-1: if (!t0 & t1) go 2 next 1\n2-2: next 2\n3-3: end\n"},
      {"a test with its own value joins",
       "100: jz local0 ~110\n103: call_1s 200 -> sp\n106: jz sp ~110\n109: store local1 #01\n110: rtrue",
       "0-2: if (t0 | t2) go 2 next 1\n3-3: next 2\n4-4: end\n"},
      {"(a || b) && c",
       "100: jz local0 ~106\n103: jz local1 110\n106: jz local2 110\n109: store local3 #01\n110: rtrue",
       "0-2: if ((!t0 & t1) | t2) go 2 next 1\n3-3: next 2\n4-4: end\n"},
      {"a && (b || c)",
       "100: jz local0 110\n103: jz local1 ~10b\n106: jz local2 110\n10b: store local3 #01\n110: rtrue",
       "0-2: if (t0 | (!t1 & t2)) go 2 next 1\n3-3: next 2\n4-4: end\n"},
      {"a node with statements does not join after",
       "100: jz local0 110\n103: store local1 #01\n106: jz local2 110\n109: store local3 #01\n110: rtrue",
       "0-0: if t0 go 3 next 1\n1-2: if t2 go 3 next 2\n3-3: next 3\n4-4: end\n"},
      {"a test of an older value does not join before",
       "100: call_1s 200 -> sp\n103: jz local0 110\n106: jz sp 110\n109: store local3 #01\n110: rtrue",
       "0-1: if t1 go 3 next 1\n2-2: if t2 go 3 next 2\n3-3: next 3\n4-4: end\n"},
      {"condition as a value",
       "100: je local0 local1 10b\n105: push #00\n108: jump 10e\n10b: push #01\n10e: pull local2\n111: rtrue",
       "0-0: push t0 next 1\n4-5: end\n"},
      {"negated condition as a value",
       "100: jz local0 10a\n103: jz local1 10a\n106: push #01\n108: jump 10d\n10a: push #00\n10d: ret_popped",
       "0-1: push !(t0 | t1) next 1\n5-5: end\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(joined(c.lines), c.nodes) << c.name;
}

}  // namespace
}  // namespace quillmoth::flow
