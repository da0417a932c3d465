#pragma once

#include <vector>

#include "flow/graph.h"

namespace quillmoth::flow {

/// Immediate dominators of a graph given by its successor lists, entered at
/// node 0 (Lengauer and Tarjan's algorithm): `idom[0]` is 0, `idom[n]` is -1
/// for a node the entry does not reach.
std::vector<int> dominators(const std::vector<std::vector<int>>& successors);

/// The immediate dominators of a flow graph's nodes (node 0 the entry),
/// numbered as above.
std::vector<int> dominators(const std::vector<Node>& nodes);

/// Whether `a` dominates `b` in the tree `idom` (every node dominates itself).
bool dominates(const std::vector<int>& idom, int a, int b);

/// A dominator tree numbered for questions in constant time.
class DominatorTree {
 public:
  /// The tree of `idom` (as dominators() gives it; a parent outside the
  /// vector makes a node a root).
  explicit DominatorTree(const std::vector<int>& idom);
  /// Whether `a` dominates `b`; false when either is not in the tree.
  bool dominates(int a, int b) const;

 private:
  std::vector<int> in_, out_;  ///< by node: when a walk of the tree enters and leaves it
};

}  // namespace quillmoth::flow
