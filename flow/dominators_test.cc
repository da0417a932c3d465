#include "flow/dominators.h"

#include <gtest/gtest.h>

namespace quillmoth::flow {
namespace {

using Graph = std::vector<std::vector<int>>;

TEST(DominatorsTest, Shapes) {
  struct Case { const char* name; Graph g; std::vector<int> idom; std::vector<int> ipdom; };
  const Case cases[] = {
      // 0 -> 1 -> 2
      {"line", {{1}, {2}, {}}, {0, 0, 1}, {1, 2, 3}},
      // if-else: 0 -> 1, 2; 1, 2 -> 3
      {"diamond", {{1, 2}, {3}, {3}, {}}, {0, 0, 0, 0}, {3, 3, 3, 4}},
      // while: 0 -> 1; 1 -> 2, 3; 2 -> 1
      {"loop", {{1}, {2, 3}, {1}, {}}, {0, 0, 1, 1}, {1, 3, 1, 4}},
      // a branch that returns: 0 -> 1, 2; 1 ends; 2 ends
      {"two returns", {{1, 2}, {}, {}}, {0, 0, 0}, {3, 3, 3}},
      // irreducible: 0 -> 1, 2; 1 -> 2; 2 -> 1, 3
      {"irreducible", {{1, 2}, {2}, {1, 3}, {}}, {0, 0, 0, 2}, {2, 2, 3, 4}},
      // unreachable node 2
      {"unreached", {{1}, {}, {1}}, {0, 0, -1}, {1, 3, 1}},
      // endless loop: 0 -> 1 -> 1
      {"endless", {{1}, {1}}, {0, 0}, {1, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dominators(c.g), c.idom) << c.name;
    EXPECT_EQ(post_dominators(c.g), c.ipdom) << c.name;
  }
}

TEST(DominatorsTest, Dominates) {
  std::vector<int> idom = dominators({{1}, {2, 3}, {1}, {}});
  EXPECT_TRUE(dominates(idom, 1, 2));
  EXPECT_TRUE(dominates(idom, 0, 3));
  EXPECT_TRUE(dominates(idom, 2, 2));
  EXPECT_FALSE(dominates(idom, 2, 3));
  EXPECT_FALSE(dominates(idom, 3, 1));
}

}  // namespace
}  // namespace quillmoth::flow
