#pragma once

#include <vector>

namespace quillmoth::flow {

/// Immediate dominators of a graph given by its successor lists, entered at
/// node 0 (Cooper, Harvey and Kennedy's iteration over the reverse
/// postorder): `idom[0]` is 0, `idom[n]` is -1 for a node the entry does not
/// reach.
std::vector<int> dominators(const std::vector<std::vector<int>>& successors);

/// Immediate post-dominators: the dominators of the reversed graph entered
/// at a virtual exit, numbered `successors.size()`, that every node without
/// successors leads to. A node from which no path leaves (an endless loop)
/// is taken to lead to the exit too. `ipdom[n]` is the exit's number for a
/// node that only the exit post-dominates.
std::vector<int> post_dominators(const std::vector<std::vector<int>>& successors);

/// Whether `a` dominates `b` in the tree `idom` (every node dominates itself).
bool dominates(const std::vector<int>& idom, int a, int b);

}  // namespace quillmoth::flow
