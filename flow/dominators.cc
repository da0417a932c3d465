#include "flow/dominators.h"

#include <utility>

namespace quillmoth::flow {
namespace {

// Immediate dominators of the graph `succ` entered at `entry`, with `pred`
// its predecessor lists.
std::vector<int> solve(const std::vector<std::vector<int>>& succ,
                       const std::vector<std::vector<int>>& pred, int entry) {
  int n = static_cast<int>(succ.size());
  // Postorder by an explicit stack, so that a long routine cannot exhaust
  // the call stack.
  std::vector<int> order, number(n, -1);
  std::vector<char> seen(n, 0);
  std::vector<std::pair<int, std::size_t>> stack{{entry, 0}};
  seen[entry] = 1;
  while (!stack.empty()) {
    auto& [node, k] = stack.back();
    if (k < succ[node].size()) {
      int s = succ[node][k++];
      if (!seen[s]) {
        seen[s] = 1;
        stack.emplace_back(s, 0);
      }
    } else {
      number[node] = static_cast<int>(order.size());
      order.push_back(node);
      stack.pop_back();
    }
  }
  std::vector<int> idom(n, -1);
  idom[entry] = entry;
  auto intersect = [&](int a, int b) {
    while (a != b) {
      while (number[a] < number[b]) a = idom[a];
      while (number[b] < number[a]) b = idom[b];
    }
    return a;
  };
  bool changed = true;
  while (changed) {
    changed = false;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      int b = *it;
      if (b == entry) continue;
      int chosen = -1;
      for (int p : pred[b]) {
        if (idom[p] < 0) continue;
        chosen = chosen < 0 ? p : intersect(p, chosen);
      }
      if (chosen >= 0 && idom[b] != chosen) {
        idom[b] = chosen;
        changed = true;
      }
    }
  }
  return idom;
}

std::vector<std::vector<int>> reversed(const std::vector<std::vector<int>>& succ) {
  std::vector<std::vector<int>> pred(succ.size());
  for (std::size_t a = 0; a < succ.size(); ++a) {
    for (int b : succ[a]) pred[b].push_back(static_cast<int>(a));
  }
  return pred;
}

}  // namespace

std::vector<int> dominators(const std::vector<std::vector<int>>& successors) {
  if (successors.empty()) return {};
  return solve(successors, reversed(successors), 0);
}

std::vector<int> post_dominators(const std::vector<std::vector<int>>& successors) {
  int n = static_cast<int>(successors.size());
  int exit = n;
  // The reversed graph with the exit: its successors are the predecessors.
  std::vector<std::vector<int>> back = reversed(successors);
  back.emplace_back();
  std::vector<std::vector<int>> forward = successors;
  forward.emplace_back();
  for (int a = 0; a < n; ++a) {
    if (successors[a].empty()) {
      back[exit].push_back(a);
      forward[a].push_back(exit);
    }
  }
  // Nodes the exit cannot be reached from get an edge to it.
  std::vector<char> reaches(n + 1, 0);
  std::vector<int> work{exit};
  reaches[exit] = 1;
  auto spread = [&]() {
    while (!work.empty()) {
      int b = work.back();
      work.pop_back();
      for (int p : back[b]) {
        if (!reaches[p]) {
          reaches[p] = 1;
          work.push_back(p);
        }
      }
    }
  };
  spread();
  for (int a = n - 1; a >= 0; --a) {
    if (reaches[a]) continue;
    back[exit].push_back(a);
    forward[a].push_back(exit);
    reaches[a] = 1;
    work.push_back(a);
    spread();
  }
  std::vector<int> ipdom = solve(back, forward, exit);
  ipdom.pop_back();
  return ipdom;
}

bool dominates(const std::vector<int>& idom, int a, int b) {
  if (b < 0 || static_cast<std::size_t>(b) >= idom.size() || idom[b] < 0) return false;
  while (true) {
    if (a == b) return true;
    int up = idom[b];
    if (up == b || up < 0 || static_cast<std::size_t>(up) >= idom.size()) return false;
    b = up;
  }
}

}  // namespace quillmoth::flow
