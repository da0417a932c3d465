#include "flow/dominators.h"

#include <algorithm>
#include <utility>

namespace quillmoth::flow {
namespace {

// Immediate dominators of the graph `succ` entered at `entry`, with `pred`
// its predecessor lists: Lengauer and Tarjan's algorithm with path
// compression, O(E log N) however the graph is shaped (the iterative
// algorithms take quadratic time on long chains of nested branches).
std::vector<int> solve(const std::vector<std::vector<int>>& succ,
                       const std::vector<std::vector<int>>& pred, int entry) {
  int n = static_cast<int>(succ.size());
  std::vector<int> number(n, -1), vertex, parent(n, -1);
  // Depth-first numbering by an explicit stack, so that a long routine
  // cannot exhaust the call stack.
  std::vector<std::pair<int, std::size_t>> stack{{entry, 0}};
  number[entry] = 0;
  vertex.push_back(entry);
  while (!stack.empty()) {
    auto& [node, k] = stack.back();
    if (k < succ[node].size()) {
      int s = succ[node][k++];
      if (number[s] < 0) {
        number[s] = static_cast<int>(vertex.size());
        vertex.push_back(s);
        parent[s] = node;
        stack.emplace_back(s, 0);
      }
    } else {
      stack.pop_back();
    }
  }
  int count = static_cast<int>(vertex.size());
  // By depth-first number from here on.
  std::vector<int> semi(count), idom(count, -1), ancestor(count, -1), label(count);
  std::vector<std::vector<int>> bucket(count);
  for (int v = 0; v < count; ++v) semi[v] = label[v] = v;
  // eval with path compression, iterative.
  auto eval = [&](int v) {
    if (ancestor[v] < 0) return v;
    std::vector<int> path;
    int u = v;
    while (ancestor[ancestor[u]] >= 0) {
      path.push_back(u);
      u = ancestor[u];
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      int w = *it;
      int a = ancestor[w];
      if (semi[label[a]] < semi[label[w]]) label[w] = label[a];
      ancestor[w] = ancestor[a];
    }
    return label[v];
  };
  for (int w = count - 1; w >= 1; --w) {
    int node = vertex[w];
    for (int p : pred[node]) {
      if (number[p] < 0) continue;  // not reached from the entry
      int u = eval(number[p]);
      if (semi[u] < semi[w]) semi[w] = semi[u];
    }
    bucket[semi[w]].push_back(w);
    int pw = number[parent[node]];
    ancestor[w] = pw;  // link
    for (int v : bucket[pw]) {
      int u = eval(v);
      idom[v] = semi[u] < semi[v] ? u : pw;
    }
    bucket[pw].clear();
  }
  for (int w = 1; w < count; ++w) {
    if (idom[w] != semi[w]) idom[w] = idom[idom[w]];
  }
  std::vector<int> out(n, -1);
  out[entry] = entry;
  for (int w = 1; w < count; ++w) out[vertex[w]] = vertex[idom[w]];
  return out;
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

DominatorTree::DominatorTree(const std::vector<int>& idom) : in_(idom.size(), -1), out_(idom.size(), -1) {
  int n = static_cast<int>(idom.size());
  std::vector<std::vector<int>> kids(n);
  std::vector<int> roots;
  for (int v = 0; v < n; ++v) {
    int p = idom[v];
    if (p < 0) continue;
    if (p == v || p >= n) {
      roots.push_back(v);
    } else {
      kids[p].push_back(v);
    }
  }
  int clock = 0;
  for (int root : roots) {
    std::vector<std::pair<int, std::size_t>> stack{{root, 0}};
    in_[root] = clock++;
    while (!stack.empty()) {
      auto& [v, k] = stack.back();
      if (k < kids[v].size()) {
        int c = kids[v][k++];
        in_[c] = clock++;
        stack.emplace_back(c, 0);
      } else {
        out_[v] = clock++;
        stack.pop_back();
      }
    }
  }
}

bool DominatorTree::dominates(int a, int b) const {
  if (a < 0 || b < 0 || a >= static_cast<int>(in_.size()) || b >= static_cast<int>(in_.size())) return false;
  if (in_[a] < 0 || in_[b] < 0) return false;
  return in_[a] <= in_[b] && out_[b] <= out_[a];
}

}  // namespace quillmoth::flow
