#include "flow/dominators.h"

#include <algorithm>
#include <utility>

namespace quillmoth::flow {
namespace {

// Adjacency lists kept in one array: the list of node v is
// items[first[v] .. first[v + 1]).
struct Lists {
  std::vector<int> first{0};
  std::vector<int> items;

  int size() const { return static_cast<int>(first.size()) - 1; }
  const int* begin(int v) const { return items.data() + first[v]; }
  const int* end(int v) const { return items.data() + first[v + 1]; }

  static Lists of(const std::vector<std::vector<int>>& lists) {
    Lists l;
    l.first.reserve(lists.size() + 1);
    for (const std::vector<int>& list : lists) {
      l.items.insert(l.items.end(), list.begin(), list.end());
      l.first.push_back(static_cast<int>(l.items.size()));
    }
    return l;
  }

  // The lists of the reversed graph.
  Lists reversed() const {
    int n = size();
    Lists r;
    r.first.assign(n + 1, 0);
    r.items.resize(items.size());
    for (int b : items) ++r.first[b + 1];
    for (int v = 0; v < n; ++v) r.first[v + 1] += r.first[v];
    std::vector<int> fill(r.first.begin(), r.first.end() - 1);
    for (int a = 0; a < n; ++a) {
      for (const int* b = begin(a); b != end(a); ++b) r.items[fill[*b]++] = a;
    }
    return r;
  }
};

// Immediate dominators of the graph `succ` entered at `entry`, with `pred`
// its predecessor lists: Lengauer and Tarjan's algorithm with path
// compression, O(E log N) however the graph is shaped (the iterative
// algorithms take quadratic time on long chains of nested branches).
std::vector<int> solve(const Lists& succ, const Lists& pred, int entry) {
  int n = succ.size();
  std::vector<int> number(n, -1), vertex, parent(n, -1);
  vertex.reserve(n);
  // Depth-first numbering by an explicit stack, so that a long routine
  // cannot exhaust the call stack.
  std::vector<std::pair<int, const int*>> stack;
  stack.reserve(n);
  stack.emplace_back(entry, succ.begin(entry));
  number[entry] = 0;
  vertex.push_back(entry);
  while (!stack.empty()) {
    auto& [node, k] = stack.back();
    if (k != succ.end(node)) {
      int s = *k++;
      if (number[s] < 0) {
        number[s] = static_cast<int>(vertex.size());
        vertex.push_back(s);
        parent[s] = node;
        stack.emplace_back(s, succ.begin(s));
      }
    } else {
      stack.pop_back();
    }
  }
  int count = static_cast<int>(vertex.size());
  // By depth-first number from here on.
  std::vector<int> semi(count), idom(count, -1), ancestor(count, -1), label(count);
  // The nodes whose semidominator each node is, as lists linked through
  // `next_in_bucket` (every node is in one bucket at a time).
  std::vector<int> bucket(count, -1), next_in_bucket(count, -1);
  for (int v = 0; v < count; ++v) semi[v] = label[v] = v;
  // eval with path compression, iterative.
  std::vector<int> path;
  auto eval = [&](int v) {
    if (ancestor[v] < 0) return v;
    path.clear();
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
    for (const int* p = pred.begin(node); p != pred.end(node); ++p) {
      if (number[*p] < 0) continue;  // not reached from the entry
      int u = eval(number[*p]);
      if (semi[u] < semi[w]) semi[w] = semi[u];
    }
    next_in_bucket[w] = bucket[semi[w]];
    bucket[semi[w]] = w;
    int pw = number[parent[node]];
    ancestor[w] = pw;  // link
    for (int v = bucket[pw]; v >= 0; v = next_in_bucket[v]) {
      int u = eval(v);
      idom[v] = semi[u] < semi[v] ? u : pw;
    }
    bucket[pw] = -1;
  }
  for (int w = 1; w < count; ++w) {
    if (idom[w] != semi[w]) idom[w] = idom[idom[w]];
  }
  std::vector<int> out(n, -1);
  out[entry] = entry;
  for (int w = 1; w < count; ++w) out[vertex[w]] = vertex[idom[w]];
  return out;
}

}  // namespace

std::vector<int> dominators(const std::vector<std::vector<int>>& successors) {
  if (successors.empty()) return {};
  Lists succ = Lists::of(successors);
  return solve(succ, succ.reversed(), 0);
}

std::vector<int> dominators(const std::vector<Node>& nodes) {
  if (nodes.empty()) return {};
  Lists succ;
  succ.first.reserve(nodes.size() + 1);
  succ.items.reserve(2 * nodes.size());
  for (const Node& n : nodes) {
    for (int s : n.successors()) succ.items.push_back(s);
    succ.first.push_back(static_cast<int>(succ.items.size()));
  }
  return solve(succ, succ.reversed(), 0);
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
  // The children of each node, in increasing order, in one array.
  Lists kids;
  kids.first.assign(n + 1, 0);
  std::vector<int> roots;
  for (int v = 0; v < n; ++v) {
    int p = idom[v];
    if (p < 0) continue;
    if (p == v || p >= n) {
      roots.push_back(v);
    } else {
      ++kids.first[p + 1];
    }
  }
  for (int v = 0; v < n; ++v) kids.first[v + 1] += kids.first[v];
  kids.items.resize(kids.first[n]);
  std::vector<int> fill(kids.first.begin(), kids.first.end() - 1);
  for (int v = 0; v < n; ++v) {
    int p = idom[v];
    if (p >= 0 && p != v && p < n) kids.items[fill[p]++] = v;
  }
  int clock = 0;
  std::vector<std::pair<int, const int*>> stack;
  for (int root : roots) {
    stack.emplace_back(root, kids.begin(root));
    in_[root] = clock++;
    while (!stack.empty()) {
      auto& [v, k] = stack.back();
      if (k != kids.end(v)) {
        int c = *k++;
        in_[c] = clock++;
        stack.emplace_back(c, kids.begin(c));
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
