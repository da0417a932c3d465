#include "flow/graph.h"

namespace quillmoth::flow {

std::vector<int> Node::successors() const {
  std::vector<int> s;
  switch (exit) {
    case Exit::kFall:
    case Exit::kJump:
      if (next >= 0) s.push_back(next);
      break;
    case Exit::kBranch:
      if (next >= 0) s.push_back(next);
      if (target >= 0 && target != next) s.push_back(target);
      break;
    case Exit::kEnd:
      break;
  }
  return s;
}

void link(std::vector<Node>& nodes) {
  for (Node& n : nodes) n.preds.clear();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    for (int s : nodes[i].successors()) nodes[s].preds.push_back(static_cast<int>(i));
  }
}

std::vector<std::vector<int>> successor_lists(const std::vector<Node>& nodes) {
  std::vector<std::vector<int>> out;
  out.reserve(nodes.size());
  for (const Node& n : nodes) out.push_back(n.successors());
  return out;
}

}  // namespace quillmoth::flow
