/*
 * Lists the nodes a node goes on to, and turns those edges round into predecessor lists.
 */
#include "flow/graph.h"

namespace quillmoth::flow {

Node::Successors Node::successors() const {
  Successors s;
  auto add = [&](int n) { s.node[s.count++] = n; };
  switch (exit) {
    case Exit::kFall:
    case Exit::kJump:
      if (next >= 0) add(next);
      break;
    case Exit::kBranch:
      if (next >= 0) add(next);
      // When both ways meet, one successor is given, so link() records the predecessor once.
      if (target >= 0 && target != next) add(target);
      break;
    case Exit::kEnd:
      break;
  }
  return s;
}

void link(std::vector<Node>& nodes) {
  std::vector<int> count(nodes.size(), 0);
  for (const Node& n : nodes) {
    for (int s : n.successors()) ++count[s];
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].preds.clear();
    nodes[i].preds.reserve(count[i]);
  }
  // Going in index order leaves each list sorted, which fold_condition_values() relies on when
  // comparing.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    for (int s : nodes[i].successors()) nodes[s].preds.push_back(static_cast<int>(i));
  }
}

}  // namespace quillmoth::flow
