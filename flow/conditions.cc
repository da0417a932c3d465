#include "flow/conditions.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace quillmoth::flow {
namespace {

using lift::Lifted;

// An instruction that only computes a value for the stack, with an Inform
// expression for it.
bool pure_push(const Lifted& l) {
  return l.kind == Lifted::Kind::kValue && l.pushes && l.value && !l.in_place && !l.length_of_address;
}

bool expressible_test(const Lifted& l) { return l.kind == Lifted::Kind::kTest && l.condition && !l.in_place; }

// A value that is a variable as it stands: Inform reads such an operand
// where the instruction that takes it runs.
bool variable_value(const Lifted& l) {
  return l.value && expr::plain_leaf(*l.value) && (l.effects.reads != 0 || l.effects.global_reads.any());
}

// The variables that the values waiting on the stack read in place, each
// counted as often as it waits there, so that a run of any length is
// checked at one look per instruction.
struct WaitingReads {
  std::array<int, 32> locals{};
  std::array<int, 256> globals{};
  uint32_t local_mask = 0;
  std::bitset<256> global_mask;

  void add(const lift::Effects& e, int by) {
    for (int v = 0; v < 32; ++v) {
      if ((e.reads >> v & 1u) == 0) continue;
      locals[v] += by;
      local_mask = locals[v] > 0 ? local_mask | 1u << v : local_mask & ~(1u << v);
    }
    if (e.global_reads.none()) return;
    for (std::size_t g = 0; g < globals.size(); ++g) {
      if (!e.global_reads.test(g)) continue;
      globals[g] += by;
      global_mask.set(g, globals[g] > 0);
    }
  }
  // Whether `e` changes a variable a waiting value reads.
  bool changed_by(const lift::Effects& e) const {
    return (e.writes & local_mask) != 0 || (e.global_writes & global_mask).any();
  }
};

// Whether the instructions `from` to `to` (not included) are pure pushes and
// tests of a condition, each after the values it takes, and write as one
// condition that means what they do: no instruction between the push of a
// variable and its use changes the variable (the condition would read it
// after the change), and no comparison of constants takes only literals
// from the stack (only assembly keeps it, see Lifted::compares_constants).
bool tests_in_order(int from, int to, const std::vector<Lifted>& code) {
  std::vector<int> pending;  // by depth: the instruction that pushed the value there
  WaitingReads waiting;
  for (int i = from; i < to; ++i) {
    const Lifted& l = code[i];
    const auto depth = static_cast<int>(pending.size());
    if (l.pops > depth) return false;
    bool literals = true;
    for (int k = depth - l.pops; k < depth; ++k) {
      const Lifted& m = code[pending[k]];
      literals = literals && m.pushes_literal;
      if (variable_value(m)) waiting.add(m.effects, -1);
    }
    pending.resize(depth - l.pops);
    if (waiting.changed_by(l.effects)) return false;
    if (pure_push(l)) {
      pending.push_back(i);
      if (variable_value(l)) waiting.add(l.effects, 1);
    } else if (expressible_test(l) && l.branch.kind == listing::Branch::Kind::kAddress) {
      if (l.compares_constants && literals) return false;
    } else {
      return false;
    }
  }
  return pending.empty();
}

// Whether the node is a test and nothing else: tests of its condition, each
// after the values it takes (a node can hold a joined condition already).
bool only_tests(const Node& n, const std::vector<Lifted>& code) {
  if (n.exit != Node::Exit::kBranch || n.pushes_condition || n.outside) return false;
  return tests_in_order(n.code.front(), n.code.back() + 1, code) && code[n.code.back()].kind == Lifted::Kind::kTest;
}

// Removes dead nodes, renumbering the rest.
// `joined`: the dead nodes' instructions go to the live node before them (a
// joined condition's nodes follow one another in listing order, so that its
// instructions stay consecutive).
std::vector<Node> compact(std::vector<Node> nodes, const std::vector<char>& dead, bool joined = false) {
  if (std::find(dead.begin(), dead.end(), 1) == dead.end()) return nodes;
  std::vector<int> number(nodes.size(), -1);
  int next = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!dead[i]) number[i] = next++;
  }
  // In place: node i moves to number[i] <= i.
  std::size_t w = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (dead[i]) {
      if (joined && w > 0) nodes[w - 1].code = {nodes[w - 1].code.front(), nodes[i].code.back() + 1};
      continue;
    }
    Node& n = nodes[i];
    if (n.next >= 0) n.next = number[n.next];
    if (n.target >= 0) n.target = number[n.target];
    if (w != i) nodes[w] = std::move(n);
    ++w;
  }
  nodes.resize(w);
  link(nodes);
  return nodes;
}


Condition negation(Condition c) {
  if (c.kind == Condition::Kind::kNot) return std::move(c.kids[0]);
  Condition n{Condition::Kind::kNot, -1, {}};
  n.kids.push_back(std::move(c));
  return n;
}

Condition join(Condition::Kind kind, Condition a, Condition b) {
  Condition n{kind, -1, {}};
  n.kids.reserve(2);
  n.kids.push_back(std::move(a));
  n.kids.push_back(std::move(b));
  return n;
}

// A node that pushes 0 or 1 and nothing else, then goes on; its value.
int pushed_flag(const Node& n, const std::vector<Lifted>& code) {
  if (n.outside || n.pushes_condition) return -1;
  if (!(n.exit == Node::Exit::kFall && n.code.size() == 1) &&
      !(n.exit == Node::Exit::kJump && n.code.size() == 2)) {
    return -1;
  }
  const Lifted& l = code[n.code[0]];
  if (l.opcode != listing::Opcode::kPush || !l.pushes || l.pops != 0 || !l.value) return -1;
  if (expr::is_number(*l.value, 0)) return 0;
  if (expr::is_number(*l.value, 1)) return 1;
  return -1;
}

// A joined condition holds at most this many tests; a longer chain is
// written as several conditions, so that its tree stays shallow for the
// steps that walk it.
constexpr int kLongestCondition = 64;

}  // namespace

bool test_reads_in_place(const Node& n, const std::vector<Lifted>& code) {
  if (n.code.empty()) return false;
  const Lifted& test = code[n.code.back()];
  if (!expressible_test(test)) return false;
  int need = test.pops;
  int first = n.code.back();
  while (need > 0 && first > n.code.front()) {
    const Lifted& l = code[--first];
    if (!pure_push(l)) return false;
    need += l.pops - 1;
  }
  return need == 0 && tests_in_order(first, n.code.back() + 1, code);
}

std::vector<Node> join_conditions(std::vector<Node> nodes, const std::vector<Lifted>& code) {
  std::vector<char> dead(nodes.size(), 0);
  std::vector<int> tests(nodes.size(), 1);  // the tests in each node's condition
  // The node each node has been joined into (itself while alive), with the
  // paths shortened as they are followed; predecessors are the blocks' own
  // and are read through it, so that joining touches no other node.
  std::vector<int> into(nodes.size());
  for (std::size_t i = 0; i < into.size(); ++i) into[i] = static_cast<int>(i);
  auto live = [&](int v) {
    int r = v;
    while (into[r] != r) r = into[r];
    while (into[v] != r) {
      int up = into[v];
      into[v] = r;
      v = up;
    }
    return r;
  };
  auto reached_only_from = [&](const Node& y, int x) {
    for (int p : y.preds) {
      if (live(p) != x) return false;
    }
    return !y.preds.empty();
  };
  // From the last node back, so that a condition joins the ones after it
  // before the one before it takes it in; each node takes in as many as
  // follow it.
  for (std::size_t i = nodes.size(); i-- > 0;) {
    if (dead[i]) continue;
    while (true) {
      Node& x = nodes[i];
      if (x.exit != Node::Exit::kBranch || x.outside || x.pushes_condition || x.next < 0) break;
      int yi = x.next;
      Node& y = nodes[yi];
      if (!reached_only_from(y, static_cast<int>(i)) || !only_tests(y, code)) break;
      if (!test_reads_in_place(x, code) || x.target == yi) break;
      if (tests[i] + tests[yi] > kLongestCondition) break;
      Condition joined;
      int target;
      if (x.target == y.target) {
        joined = join(Condition::Kind::kOr, std::move(x.condition), std::move(y.condition));
        target = y.target;
      } else if (x.target == y.next) {
        joined = join(Condition::Kind::kAnd, negation(std::move(x.condition)), std::move(y.condition));
        target = y.target;
      } else {
        break;
      }
      x.condition = std::move(joined);
      x.target = target;
      x.next = y.next;
      into[yi] = static_cast<int>(i);
      dead[yi] = 1;
      tests[i] += tests[yi];
    }
  }
  return compact(std::move(nodes), dead, true);
}

std::vector<Node> fold_condition_values(std::vector<Node> nodes, const std::vector<Lifted>& code) {
  std::vector<char> dead(nodes.size(), 0);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    Node& n = nodes[i];
    if (dead[i] || n.exit != Node::Exit::kBranch || n.outside || n.next < 0 || n.target < 0) continue;
    if (n.next == n.target || !test_reads_in_place(n, code)) continue;
    int a = n.target, b = n.next;
    const Node& na = nodes[a];
    const Node& nb = nodes[b];
    int fa = pushed_flag(na, code), fb = pushed_flag(nb, code);
    if (fa < 0 || fb < 0 || fa == fb) continue;
    if (na.preds != std::vector<int>{static_cast<int>(i)} || nb.preds != std::vector<int>{static_cast<int>(i)}) {
      continue;
    }
    int join_at = na.next;
    if (join_at < 0 || nb.next != join_at) continue;
    std::vector<int> meeting = nodes[join_at].preds;
    std::vector<int> expected{std::min(a, b), std::max(a, b)};
    if (meeting != expected) continue;
    n.pushes_condition = true;
    n.negated = fa == 0;  // the branch, taken when the condition holds, pushes 0
    n.absorbed.assign(na.code.begin(), na.code.end());
    n.absorbed.insert(n.absorbed.end(), nb.code.begin(), nb.code.end());
    std::sort(n.absorbed.begin(), n.absorbed.end());
    n.exit = Node::Exit::kFall;
    n.next = join_at;
    n.target = -1;
    nodes[join_at].preds = {static_cast<int>(i)};
    dead[a] = dead[b] = 1;
  }
  return compact(std::move(nodes), dead);
}

}  // namespace quillmoth::flow
