// The structure of small routines: a few instructions in the short listing
// form of tests/sound_support.h, their basic blocks as the flow graph and
// each block's statements, and the statements the structure makes of them,
// written on one line by tests/shape_support.h.
#include "structure/structure.h"

#include <gtest/gtest.h>

#include "flow/blocks.h"
#include "flow/stack.h"
#include "tests/shape_support.h"
#include "tests/sound_support.h"

namespace quillmoth::structure {
namespace {

// Runs the listing text through the same stages in order: lifting, basic blocks, the stack plan,
// statements per node, the structure, then one line of text. A mismatch can therefore come from an
// earlier stage as well as from the structure itself. With `addresses` the line also carries the
// instruction addresses as `<100 102>`.
std::string structured(std::string_view lines, bool addresses = false) {
  testing::LiftedRoutine lifted = testing::lifted_routine(lines);
  // The nodes hold indices into `lifted.code`, not the instructions themselves, so the order of
  // `lifted.code` must stay as it is for as long as they are used to look things up in it.
  const std::vector<flow::Node> nodes = flow::blocks(lifted.code);
  const flow::StackPlan plan = flow::follow_stack(lifted.code, nodes);
  std::vector<uint32_t> starts;
  // One start for each node, in node order, so that `starts[i]` belongs to `nodes[i]`. A listing
  // with `100: jz local0 107`, then 103, 105 and 107, has nodes starting at 100, 103 and 107. This
  // has to run before `lifted.code` is moved away below, and `front()` needs a node with at least
  // one instruction.
  for (const flow::Node& n : nodes) starts.push_back(lifted.code[n.code.front()].address);
  // Takes over `lifted.code`, which nothing may read afterwards. The name table is empty and the
  // options are the defaults, so the expected shapes are written with plain names such as `local0`
  // and `rn_200`.
  std::vector<NodeStatements> statements =
      node_statements(std::move(lifted.code), nodes, plan, names::Names{}, lift::Options{});
  // `exact` keeps its default of false, so a branch over a lone jump is expected as an if around
  // what it jumps over: `100: jz local0 ~106`, `103: jump 109` gives `if (~~local0) { } else { ...
  // }`.
  return testing::shape(structure(nodes, std::move(statements), starts), addresses);
}

// Filled by position in the tables below, so the order of the fields matters. It holds bare
// pointers, which is fine for string literals because they live as long as the program.
struct Case {
  // Printed when the case fails, the only thing that tells apart the cases of one table.
  const char* name;
  // One instruction to a line, with its address in front. A `~` before a branch target means the
  // branch is taken when the test fails: `jl local0 #0a ~10a` goes to 10a once local0 is no longer
  // below $a.
  const char* lines;
  // Compared character for character, spaces included. `~~` is the negation, and `.z103;` is a
  // label named after the address where its node starts.
  const char* shape;
};

// Each case is lifted afresh and shares nothing with the others; a failed one is reported and the
// rest still run.
void check(const Case* begin, const Case* end, bool addresses = false) {
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(structured(c->lines, addresses), c->shape) << c->name;
}

// With no nodes there is no entry at node 0 to begin from, and the result has to be an empty list.
TEST(StructureTest, NoNodesNoStatements) { EXPECT_TRUE(structure({}, {}, {}).empty()); }

// The branch tests when to skip the region, so the if gets the opposite condition: `jz local0 107`
// skips when local0 is zero and becomes `if (local0)`. An else if comes out as an if nested in the
// else, not as a form of its own.
TEST(StructureTest, Ifs) {
  const Case cases[] = {
      {"a branch over a region only it enters",
       "100: jz local0 107\n103: print_num local0\n105: store local1 #01\n107: rtrue",
       "if (local0) { print local0; local1 = $1; } rtrue;"},
      {"a region ending in a jump over a second one",
       "100: je local0 #05 ~10a\n104: store local1 #01\n107: jump 10d\n10a: store local1 #02\n10d: rtrue",
       "if (local0 == $5) { local1 = $1; } else { local1 = $2; } rtrue;"},
      {"else if",
       "100: je local0 #01 ~10a\n104: print \"one\"\n107: jump 117\n10a: je local0 #02 ~114\n"
       "10e: print \"two\"\n111: jump 117\n114: print \"many\"\n117: rtrue",
       "if (local0 == $1) { print \"one\"; } else { if (local0 == $2) { print \"two\"; } else { print \"many\"; } } "
       "rtrue;"},
      // The inner then-part jumps straight to where the outer if's end jumps.
      {"a jump past the region's end to where the end goes",
       "100: jz local0 10c\n103: jz local1 10a\n106: print_num local0\n108: jump 10f\n10a: print_num local1\n"
       "10c: jump 10f\n10f: rtrue",
       "if (local0) { if (local1) { print local0; } else { print local1; } } rtrue;"},
      {"an empty then-part",
       "100: jz local0 ~106\n103: jump 109\n106: print_num local0\n109: rtrue",
       "if (~~local0) { } else { print local0; } rtrue;"},
  };
  check(std::begin(cases), std::end(cases));
}

// Whether a loop is a for matters for continue. In "for with continue" the branch at 107 goes to
// the `inc` at 111, so continue must still run the update; in a while it would go straight to the
// test. In "for with its update before its test" the jump at 103 skips the update on the first
// pass only, and later passes enter at 106.
TEST(StructureTest, Loops) {
  // In the last case the loop's exit is 10c but the branch at 104 goes to 10f. A break would run
  // the `print_num` at 10c, so it has to stay a jump.
  const Case cases[] = {
      {"while: the head only tests",
       "100: jl local0 #0a ~10a\n104: print_num local0\n106: inc local0\n108: jump 100\n10a: rtrue",
       "while (local0 < $a) { print local0; local0++; } rtrue;"},
      {"an update of a variable the test does not read is no for",
       "100: store local0 #00\n103: jl local0 #0a ~10d\n107: print_num local0\n109: inc local1\n10b: jump 103\n"
       "10d: rtrue",
       "local0 = $0; while (local0 < $a) { print local0; local1++; } rtrue;"},
      {"a while ending in a call",
       "100: store local0 #00\n103: jl local0 #0a ~10c\n107: call_1n 200\n10a: jump 103\n10c: rtrue",
       "local0 = $0; while (local0 < $a) { rn_200(); } rtrue;"},
      {"a while ending in a store to an entry",
       "100: store local0 #00\n103: jl local0 #0a ~10e\n107: storew local1 local0 #00\n10c: jump 103\n"
       "10e: rtrue",
       "local0 = $0; while (local0 < $a) { local1-->local0 = $0; } rtrue;"},
      // Inform writes a for loop whose update is not ++ or -- with the update
      // before the test.
      {"an update by assignment at the end is a while",
       "100: store local0 #00\n103: jl local0 #0a ~10f\n107: print_num local0\n109: add local0 #02 -> local0\n"
       "10d: jump 103\n10f: rtrue",
       "local0 = $0; while (local0 < $a) { print local0; local0 = local0 + $2; } rtrue;"},
      {"for: a start, a test at the head and ++ at the end",
       "100: store local1 #00\n103: jl local1 #0a ~10e\n107: print_num local1\n10a: inc local1\n10c: jump 103\n"
       "10e: rtrue",
       "for (local1 = $0 : local1 < $a : local1++) { print local1; } rtrue;"},
      {"a start of another variable stays before the for",
       "100: store local2 #05\n103: store local1 #00\n106: jl local1 #0a ~110\n10a: print_num local1\n"
       "10c: inc local1\n10e: jump 106\n110: rtrue",
       "local2 = $5; for (local1 = $0 : local1 < $a : local1++) { print local1; } rtrue;"},
      // No start: only the jump to the update makes it a for.
      {"for with continue",
       "100: jl local0 #0a ~116\n104: jz local1 10e\n107: jz local2 ~111\n10a: print_num local0\n"
       "10e: print_num local1\n111: inc local0\n113: jump 100\n116: rtrue",
       "for ( : local0 < $a : local0++) { if (local1) { if (local2) { continue; } print local0; } print local1; } "
       "rtrue;"},
      {"endless, left by break",
       "100: inc local0\n102: jg local0 #0a ~109\n106: jump 10e\n109: print_num local0\n10b: jump 100\n10e: rtrue",
       "while () { local0++; if (local0 > $a) { break; } print local0; } rtrue;"},
      {"a lone jump to the head is continue",
       "100: jl local0 #0a ~110\n104: inc local0\n106: jz local1 10b\n109: jump 100\n10b: print_num local0\n"
       "10d: jump 100\n110: rtrue",
       "while (local0 < $a) { local0++; if (local1) { continue; } print local0; } rtrue;"},
      {"endless for: a start and ++ at the end, the head not only a test",
       "100: store local0 #00\n103: print_num local0\n105: je local0 #05 10e\n109: inc local0\n10b: jump 103\n"
       "10e: rtrue",
       "for (local0 = $0 : : local0++) { print local0; if (local0 == $5) { break; } } rtrue;"},
      {"do until: the end branches back",
       "100: print_num local0\n102: dec local0\n104: jz local0 ~100\n107: rtrue",
       "do { print local0; local0--; } until (~~local0) rtrue;"},
      {"for with its update before its test",
       "100: store local1 #01\n103: jump 10a\n106: add local1 #03 -> local1\n10a: jg local1 local2 116\n"
       "10e: jz local0 106\n111: print_num local1\n113: jump 106\n116: rtrue",
       "for (local1 = $1 : local1 <= local2 : local1 = local1 + $3) { if (~~local0) { continue; } print local1; } "
       "rtrue;"},
      {"a jump out of the loop past its exit",
       "100: jl local0 #0a ~10c\n104: jz local1 ~10f\n107: inc local0\n109: jump 100\n10c: print_num local0\n"
       "10f: rtrue",
       "while (local0 < $a) { if (local1) { jump z10f; } local0++; } print local0; .z10f; rtrue;"},
  };
  check(std::begin(cases), std::end(cases));
}

// Where no if or loop fits, the branches are jumps to labels, and a label
// is written only where a jump goes.
TEST(StructureTest, JumpsWhereNothingFits) {
  // In the first case the branch at 109 enters the region at 103 from below, so no if can own it.
  // Nor does 103 head a loop, since the branch at 100 reaches 107 without passing it. In the last
  // two cases 200 lies outside the routine, so the jump is written and no label for it.
  const Case cases[] = {
      {"a branch into a region entered from below",
       "100: jz local0 107\n103: print_num local1\n105: inc local1\n107: dec local0\n109: jz local0 ~103\n"
       "10c: rtrue",
       "if (~~local0) { jump z107; } .z103; print local1; local1++; .z107; local0--; if (local0) { jump z103; } "
       "rtrue;"},
      // The then-part branches into the second half of the else-part.
      {"a region after the jump entered from elsewhere is no else",
       "100: jz local0 10c\n103: jz local1 10f\n106: print_num local0\n108: jump 112\n10c: print_num local1\n"
       "10f: print_num local2\n112: rtrue",
       "if (local0) { if (~~local1) { jump z10f; } print local0; jump z112; } print local1; .z10f; print local2; "
       ".z112; rtrue;"},
      // The node after the loop from 100 to 104 branches back into it: that
      // loop is none, and the one from 102 to 108 a do ... until.
      {"a loop entered again from after its end",
       "100: print_num local0\n102: inc local0\n104: jl local0 #05 100\n108: jz local1 102\n10b: rtrue",
       ".z100; print local0; do { local0++; if (local0 < $5) { jump z100; } } until (local1) rtrue;"},
      {"an update the test does not read",
       "100: store local1 #01\n103: jump 10a\n106: inc local2\n10a: jg local1 #05 114\n10e: print_num local1\n"
       "111: jump 106\n114: rtrue",
       "local1 = $1; jump z10a; .z106; local2++; .z10a; if (local1 <= $5) { print local1; jump z106; } rtrue;"},
      {"an end that only assembly can test",
       "100: print_num local0\n102: check_arg_count #03 100\n105: rtrue",
       ".z100; print local0; @check_arg_count $3 ?z100; rtrue;"},
      {"a jump out of the routine", "100: print_num local0\n102: jump 200", "print local0; jump z200;"},
      {"a branch out of the routine", "100: jz local0 200\n103: rtrue", "if (~~local0) { jump z200; } rtrue;"},
  };
  check(std::begin(cases), std::end(cases));
}

// The instructions the structure writes no statement for (the jumps) are
// written on the line before, or on the line that closes the block.
TEST(StructureTest, AddressesOfTheJumps) {
  // In each expected shape every instruction's address stands exactly once, jumps included. They
  // need not ascend: the for line reads `<100 103 10a 106>`, in the order start, jump, test,
  // update.
  const Case cases[] = {
      {"on the line of the statement before",
       "100: print_num local0\n102: jump 105\n105: rtrue", "print local0; <100 102> rtrue; <105>"},
      {"on the line that closes the loop before",
       "100: store local0 #00\n103: inc local0\n105: jl local0 #05 103\n109: jump 10c\n10c: rtrue",
       "local0 = $0; <100> do { local0++; <103> } until (local0 >= $5) <105 109> rtrue; <10c>"},
      {"on the line of the else",
       "100: je local0 #05 ~10a\n104: store local1 #01\n107: jump 10d\n10a: store local1 #02\n10d: rtrue",
       "if (local0 == $5) <100> { local1 = $1; <104> } else <107> { local1 = $2; <10a> } rtrue; <10d>"},
      // The jump at 10c stands after a label no jump goes to.
      {"on the line before a label that is not written",
       "100: jz local0 10c\n103: jz local1 10a\n106: print_num local0\n108: jump 10f\n10a: print_num local1\n"
       "10c: jump 10f\n10f: rtrue",
       "if (local0) <100> { if (local1) <103> { print local0; <106> } else <108> { print local1; <10a> } } <10c> "
       "rtrue; <10f>"},
      {"on a line of their own before the first statement",
       "100: jump 106\n103: jump 106\n106: rtrue", "! <100 103> rtrue; <106>"},
      // The jump at 100 goes to the loop that a branch back to 100 goes to
      // as well.
      {"kept by a label at the start that is not written",
       "100: jump 103\n103: print_num local0\n105: jz local1 100\n108: jump 103",
       "! <100> while () { print local0; <103> if (~~local1) <105> { } } <108>"},
      {"a for's start, the jump over its update, its test and its update on its first line",
       "100: store local1 #01\n103: jump 10a\n106: add local1 #03 -> local1\n10a: jg local1 local2 114\n"
       "10e: print_num local1\n111: jump 106\n114: rtrue",
       "for (local1 = $1 : local1 <= local2 : local1 = local1 + $3) <100 103 10a 106> { print local1; <10e> } <111> "
       "rtrue; <114>"},
      {"a jump out of the routine", "100: print_num local0\n102: jump 200", "print local0; <100> jump z200; <102>"},
  };
  // The flag must be passed here, as it is off by default and each shape above expects the `<...>`
  // lists.
  check(std::begin(cases), std::end(cases), true);
}

}  // namespace
}  // namespace quillmoth::structure
