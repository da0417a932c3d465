/*
 * Checks how a routine's lifted code is cut into blocks and how the blocks are linked. Each row's
 * listing is lifted and its code given to blocks(), and describe() writes the nodes as text to
 * compare with the expected string. Ranges, exits, successors and predecessors are thus compared
 * together.
 */
#include "flow/blocks.h"

#include <gtest/gtest.h>

#include "tests/sound_support.h"

namespace quillmoth::flow {
namespace {

// Each block as "first-last exit next target" with instruction indices.
std::string describe(const std::vector<Node>& nodes) {
  std::string out;
  for (const Node& n : nodes) {
    // Indexed by the value of Node::Exit, so the names must keep the enum's order.
    const char* exits[] = {"fall", "jump", "branch", "end"};
    testing::append(out, n.code.front(), "-", n.code.back(), " ", exits[static_cast<int>(n.exit)]);
    // A missing successor prints as -1: "2-2 fall -1" is a block that runs off the end of the
    // listing.
    if (n.exit != Node::Exit::kEnd) testing::append(out, " ", n.next);
    if (n.exit == Node::Exit::kBranch) testing::append(out, " ", n.target);
    if (n.outside) out += " outside";
    out += " <";
    // A branch whose two ways meet is listed once: after "0-0 branch 1 1", block 1 shows "< 0>".
    for (int p : n.preds) testing::append(out, " ", p);
    out += ">\n";
  }
  return out;
}

TEST(BlocksTest, Shapes) {
  struct Case { const char* name; const char* lines; const char* blocks; };
  // Expected exits name blocks, not instructions: in "if", address 10a is instruction 3, which
  // starts block 2, hence "branch 1 2".
  const Case cases[] = {
      {"straight", "100: store local0 #01\n103: print \"a\"\n106: rtrue", "0-2 end <>\n"},
      {"if", "100: je local0 #05 ~10a\n104: store local1 #01\n107: store local2 #02\n10a: rtrue",
       "0-0 branch 1 2 <>\n1-2 fall 2 < 0>\n3-3 end < 0 1>\n"},
      {"if else", "100: je local0 #05 ~10a\n104: store local1 #01\n107: jump 10d\n10a: store local1 #02\n10d: rtrue",
       "0-0 branch 1 2 <>\n1-2 jump 3 < 0>\n3-3 fall 3 < 0>\n4-4 end < 1 2>\n"},
      {"loop back", "100: inc local0\n102: jl local0 #05 100\n106: rtrue",
       "0-1 branch 1 0 < 0>\n2-2 end < 0>\n"},
      {"conditional return stays inside", "100: je local0 #05 rtrue\n104: store local1 #01\n107: rfalse",
       "0-2 end <>\n"},
      {"branch out of the routine", "100: jz local0 200\n103: rtrue", "0-0 branch 1 -1 outside <>\n1-1 end < 0>\n"},
      {"code after a return", "100: rtrue\n101: rfalse", "0-0 end <>\n1-1 end <>\n"},
      // The addresses are looked up whatever order the instructions come in.
      {"jump back in the listing", "100: jump 104\n108: rtrue\n104: rfalse",
       "0-0 jump 2 <>\n1-1 end <>\n2-2 end < 0>\n"},
      {"branch back in the listing", "100: je local0 #05 ~10a\n10a: rtrue\n104: store local1 #01",
       "0-0 branch 1 1 <>\n1-1 end < 0>\n2-2 fall -1 <>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(blocks(testing::lifted_routine(c.lines).code)), c.blocks) << c.name;
}

}  // namespace
}  // namespace quillmoth::flow
