#include "flow/dominators.h"

#include <gtest/gtest.h>

namespace quillmoth::flow {
namespace {

using Graph = std::vector<std::vector<int>>;

TEST(DominatorsTest, Shapes) {
  struct Case { const char* name; Graph g; std::vector<int> idom; };
  const Case cases[] = {
      // 0 -> 1 -> 2
      {"line", {{1}, {2}, {}}, {0, 0, 1}},
      // if-else: 0 -> 1, 2; 1, 2 -> 3
      {"diamond", {{1, 2}, {3}, {3}, {}}, {0, 0, 0, 0}},
      // while: 0 -> 1; 1 -> 2, 3; 2 -> 1
      {"loop", {{1}, {2, 3}, {1}, {}}, {0, 0, 1, 1}},
      // a branch that returns: 0 -> 1, 2; 1 ends; 2 ends
      {"two returns", {{1, 2}, {}, {}}, {0, 0, 0}},
      // irreducible: 0 -> 1, 2; 1 -> 2; 2 -> 1, 3
      {"irreducible", {{1, 2}, {2}, {1, 3}, {}}, {0, 0, 0, 2}},
      // unreachable node 2
      {"unreached", {{1}, {}, {1}}, {0, 0, -1}},
      // endless loop: 0 -> 1 -> 1
      {"endless", {{1}, {1}}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(dominators(c.g), c.idom) << c.name;
}

TEST(DominatorsTest, Dominates) {
  std::vector<int> idom = dominators(std::vector<std::vector<int>>{{1}, {2, 3}, {1}, {}});
  DominatorTree tree(idom);
  for (auto* check : {+[](const std::vector<int>& d, const DominatorTree&, int a, int b) { return dominates(d, a, b); },
                      +[](const std::vector<int>&, const DominatorTree& t, int a, int b) { return t.dominates(a, b); }}) {
    EXPECT_TRUE(check(idom, tree, 1, 2));
    EXPECT_TRUE(check(idom, tree, 0, 3));
    EXPECT_TRUE(check(idom, tree, 2, 2));
    EXPECT_FALSE(check(idom, tree, 2, 3));
    EXPECT_FALSE(check(idom, tree, 3, 1));
  }
}

TEST(DominatorsTest, LongChainsAreQuick) {
  // Each node branches to the next and to the last: the last node's
  // dominator is the first, every other node's the one before it.
  const int n = 200000;
  std::vector<std::vector<int>> g(n);
  for (int v = 0; v + 1 < n; ++v) g[v] = {v + 1, n - 1};
  std::vector<int> idom = dominators(g);
  EXPECT_EQ(idom[n - 1], 0);
  EXPECT_EQ(idom[n - 2], n - 3);
  DominatorTree tree(idom);
  EXPECT_TRUE(tree.dominates(5, n - 2));
  EXPECT_FALSE(tree.dominates(5, n - 1));
}

}  // namespace
}  // namespace quillmoth::flow
