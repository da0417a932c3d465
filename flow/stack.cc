#include "flow/stack.h"

#include <algorithm>

namespace quillmoth::flow {
namespace {

using expr::plain_leaf;
using lift::Effects;
using lift::Lifted;

// The possible makers of a value on the stack, sorted; a single maker (the
// common case) is kept without allocating.
class Makers {
 public:
  Makers() = default;
  explicit Makers(int m) : one_(m) {}
  std::size_t size() const { return many_.empty() ? (one_ >= 0 ? 1 : 0) : many_.size(); }
  int operator[](std::size_t k) const { return many_.empty() ? one_ : many_[k]; }
  const int* begin() const { return many_.empty() ? &one_ : many_.data(); }
  const int* end() const { return begin() + size(); }
  void clear() {
    one_ = -1;
    many_.clear();
  }
  /// Adds the makers of `o`; whether any was new.
  bool merge(const Makers& o) {
    // Most merges bring nothing new (a loop's second pass, the same push on
    // both ways): answered without building the union.
    if (std::includes(begin(), end(), o.begin(), o.end())) return false;
    std::vector<int> all(begin(), end());
    std::size_t before = all.size();
    all.insert(all.end(), o.begin(), o.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    if (all.size() == before) return false;
    if (all.size() == 1) {
      one_ = all[0];
    } else {
      many_ = std::move(all);
    }
    return true;
  }
  bool operator==(const Makers& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

 private:
  int one_ = -1;
  std::vector<int> many_;
};

struct State {
  bool set = false;
  /// Below the known values the stack holds values whose makers are not
  /// known here (all of them kept on the stack).
  bool unknown = false;
  std::vector<Makers> slots;  ///< each slot: its possible makers

  bool operator==(const State&) const = default;
};

// A value is folded into expressions at most this deep; a deeper one stays
// on the stack, so that no expression is too deep for the steps that walk it.
constexpr int kTallest = 100;
// The most instructions a value is moved past to where it is used.
constexpr int kFarthest = 1000;

struct Follower {
  const std::vector<Lifted>& code;
  const std::vector<Node>& nodes;
  int makers;  // code.size() + nodes.size()
  int pop_count = 0;

  // What is known of each value taken from the stack.
  struct Pop {
    Makers sources;  ///< its possible makers
    int owner = -1;  ///< the instruction that takes it
    char real = 0;   ///< taken from the stack itself
  };
  // What is known of each maker of a value.
  struct Maker {
    char kept = 0;   ///< stays on the stack
    int uses = 0;    ///< pops that take it
    int user = -1;   ///< the instruction that takes it (one use)
    int height = 1;  ///< the depth of its expression with what is folded into it
    Effects full;    ///< its effects with those of the values folded into it
  };
  // Where each instruction is.
  struct Where {
    int node = -1;      ///< its node
    int position = -1;  ///< its index in its node's code
    char absorbed = 0;  ///< part of a node's condition value
  };
  std::vector<Pop> pop;
  std::vector<Maker> maker;
  std::vector<Where> where;
  std::vector<char> underflow;  // by pop
  std::vector<char> assembly;   // by instruction

  Follower(const std::vector<Lifted>& c, const std::vector<Node>& n)
      : code(c), nodes(n), makers(static_cast<int>(c.size() + n.size())) {
    for (const Lifted& l : code) pop_count = std::max(pop_count, l.first_pop + l.pops);
    pop.resize(pop_count);
    underflow.assign(pop_count, 0);
    maker.resize(makers);
    assembly.assign(code.size(), 0);
    where.resize(code.size());
    for (std::size_t i = 0; i < code.size(); ++i) {
      for (int k = 0; k < code[i].pops; ++k) pop[code[i].first_pop + k].owner = static_cast<int>(i);
    }
    for (std::size_t b = 0; b < nodes.size(); ++b) {
      for (std::size_t k = 0; k < nodes[b].code.size(); ++k) {
        where[nodes[b].code[k]].node = static_cast<int>(b);
        where[nodes[b].code[k]].position = static_cast<int>(k);
      }
      for (int a : nodes[b].absorbed) where[a].absorbed = 1;
    }
  }

  int node_maker(int b) const { return static_cast<int>(code.size()) + b; }

  void keep_all(const State& s) {
    for (const auto& slot : s.slots) {
      for (int m : slot) maker[m].kept = 1;
    }
  }

  // Runs node b from `s`, recording what every pop takes; leaves in `s` the
  // state at its end.
  void run(int b, State& s) {
    const Node& n = nodes[b];
    for (int i : n.code) {
      const Lifted& l = code[i];
      if (l.kind == Lifted::Kind::kUnreadable) {
        keep_all(s);
        s.slots.clear();
        s.unknown = true;
        continue;
      }
      if (l.in_place) keep_all(s);
      for (int k = 0; k < l.pops; ++k) {
        int p = l.first_pop + k;
        if (!s.slots.empty()) {
          pop[p].sources = std::move(s.slots.back());
          s.slots.pop_back();
          pop[p].real = 0;
          underflow[p] = 0;
        } else {
          pop[p].sources.clear();
          pop[p].real = 1;
          underflow[p] = !s.unknown;
        }
      }
      if (l.pushes) s.slots.emplace_back(i);
    }
    if (n.pushes_condition) s.slots.emplace_back(node_maker(b));
  }

  // Merges `from` into `into`; whether `into` changed.
  bool merge(State& into, const State& from) {
    if (!into.set) {
      into = from;
      into.set = true;
      return true;
    }
    if (into.unknown == from.unknown && into.slots.size() == from.slots.size()) {
      bool changed = false;
      for (std::size_t k = 0; k < into.slots.size(); ++k) changed |= into.slots[k].merge(from.slots[k]);
      return changed;
    }
    // Different depths meet: everything stays on the stack from here on.
    keep_all(into);
    keep_all(from);
    bool changed = !(into.unknown && into.slots.empty());
    into.slots.clear();
    into.unknown = true;
    return changed;
  }

  void follow() {
    int count = static_cast<int>(nodes.size());
    if (count == 0) return;
    // Reverse postorder from the entry, then the nodes it does not reach.
    std::vector<int>& order = run_order;
    order.reserve(count);
    std::vector<char> seen(count, 0);
    std::vector<std::pair<int, std::size_t>> stack;
    stack.reserve(count);
    stack.emplace_back(0, 0);
    seen[0] = 1;
    while (!stack.empty()) {
      auto& [b, k] = stack.back();
      const Node::Successors succ = nodes[b].successors();
      if (k < static_cast<std::size_t>(succ.count)) {
        int s = succ.node[k++];
        if (!seen[s]) {
          seen[s] = 1;
          stack.emplace_back(s, 0);
        }
      } else {
        order.push_back(b);
        stack.pop_back();
      }
    }
    std::reverse(order.begin(), order.end());
    std::vector<State> entry(count);
    entry[0].set = true;
    for (int b = 0; b < count; ++b) {
      if (!seen[b]) {
        order.push_back(b);
        entry[b].set = true;
        entry[b].unknown = true;  // code the routine's entry does not reach
      }
    }
    // Without an edge back in this order every node is run from its final
    // state in the first pass: a second pass would change nothing.
    std::vector<int> place(count);
    for (int k = 0; k < count; ++k) place[order[k]] = k;
    bool back = false;
    for (int b = 0; b < count && !back; ++b) {
      for (int s : nodes[b].successors()) back = back || place[s] <= place[b];
    }
    // One state for every run, so that its storage is reused.
    State out;
    for (int pass = 0; pass < 8; ++pass) {
      bool changed = false;
      for (int b : order) {
        if (!entry[b].set) continue;
        out = entry[b];
        run(b, out);
        for (int s : nodes[b].successors()) changed |= merge(entry[s], out);
      }
      if (!changed || !back) return;
    }
    // Still changing: give every value up to the stack.
    for (int b : order) {
      keep_all(entry[b]);
      entry[b].slots.clear();
      entry[b].unknown = true;
    }
    for (int b : order) {
      out = entry[b];
      run(b, out);
    }
  }

  std::vector<int> run_order;

  // --- folding ---

  std::vector<int> step;        // by instruction: the increment joined into a push's value
  std::vector<char> joined;     // by instruction: an increment joined into a push's value

  bool is_instruction(int m) const { return m < static_cast<int>(code.size()); }

  bool folded(int m) const { return !maker[m].kept; }

  Effects effects_of(int m) const {
    if (is_instruction(m)) return code[m].effects;
    // A node's condition: the effects of its tests.
    Effects e;
    for (int i : nodes[m - code.size()].code) e |= code[i].effects;
    return e;
  }

  // The instructions that run after maker m and before its user, in order.
  // Calls `each` with them; stops when it gives false, and says whether it
  // went through.
  template <typename Each>
  bool between(int m, int u, Each each) const {
    int bu = where[u].node;
    if (is_instruction(m)) {
      int bm = where[m].node;
      const Node& nm = nodes[bm];
      int from = where[m].position + 1;
      int to = bm == bu ? where[u].position : static_cast<int>(nm.code.size());
      for (int k = from; k < to; ++k) {
        if (!each(nm.code[k])) return false;
      }
      if (bm == bu) return true;
    }
    for (int k = 0; k < where[u].position; ++k) {
      if (!each(nodes[bu].code[k])) return false;
    }
    return true;
  }

  int maker_node(int m) const { return is_instruction(m) ? where[m].node : m - static_cast<int>(code.size()); }

  // Whether m's value may be computed where u takes it.
  bool placeable(int m, int u) const {
    int bm = maker_node(m), bu = where[u].node;
    if (bm < 0 || bu < 0) return false;
    if (bm == bu) return is_instruction(m) && where[m].position < where[u].position;
    const Node& nm = nodes[bm];
    bool straight = nm.exit == Node::Exit::kFall || nm.exit == Node::Exit::kJump;
    const std::vector<int>& preds = nodes[bu].preds;
    return straight && nm.next == bu && preds.size() == 1 && preds[0] == bm;
  }

  // A maker whose value is a variable as it stands: Inform reads such an
  // operand where the instruction that takes it runs, after every other
  // part of the expression has been worked out.
  bool read_in_place(int m) const {
    if (!is_instruction(m) || !code[m].value || !plain_leaf(*code[m].value)) return false;
    const Effects& e = code[m].effects;
    return e.reads != 0 || e.global_reads.any();
  }

  // Whether the value of k, an instruction between the maker of a value and
  // u, its user, ends up in the statement u's value ends up in. The stack
  // hands values on last in, first out: what k pushes there is taken again
  // by u or by an instruction between, so k's value ends up in that
  // statement exactly when the walk from k through the users it is folded
  // into reaches u (a walk that stops first stops at a statement before u,
  // and u's statement is u or one after it). Walking no further than u keeps
  // the test short in a long chain of values, each taken by the next.
  bool joins(int k, int u) const {
    for (int guard = 0; k >= 0 && guard <= makers; ++guard) {
      if (k == u) return true;
      if (!folded(k) || maker[k].user < 0) return false;
      k = maker[k].user;
      if (!code[k].pushes) return k == u;
    }
    return false;
  }

  // Whether computing `e` (the value of m, with what is folded into it) where
  // u takes it, instead of where m is, changes nothing in between. The other
  // parts of the same expression are worked out in the order they run here,
  // except before a variable read in place, which they may change.
  bool movable(int m, int u, const Effects& e, int skip = -1) const {
    const bool late = read_in_place(m);
    int passed = 0;
    return between(m, u, [&](int k) {
      // A value is moved past at most kFarthest instructions: checking each
      // against it, a wide stack (many values pushed, then taken) would
      // cost the square of its size.
      if (++passed > kFarthest) return false;
      if (k == skip || (!late && k != u && joins(k, u))) return true;  // the increment, or part of the same expression
      return !lift::conflict(e, code[k].effects);
    });
  }

  bool movable(int m, int u) const {
    if (is_instruction(m) && step[m] >= 0) {
      Effects e = maker[m].full;
      return movable(m, u, e, step[m]);
    }
    return movable(m, u, maker[m].full);
  }

  // The inc or dec of the variable that push m pushes, at position `at` of
  // m's node; -1 when there is none.
  int increment_at(int m, int at) const {
    const Lifted& push = code[m];
    if (push.opcode != listing::Opcode::kPush || !push.value || !plain_leaf(*push.value)) return -1;
    const Node& n = nodes[where[m].node];
    if (at < 0 || at >= static_cast<int>(n.code.size())) return -1;
    int k = n.code[at];
    const Lifted& l = code[k];
    if (joined[k] || l.kind != Lifted::Kind::kStatement || l.in_place || plan_assembly(k)) return -1;
    if (l.opcode != listing::Opcode::kInc && l.opcode != listing::Opcode::kDec) return -1;
    const expr::Expr& a = l.statement.args.at(0);
    if (a.kids.size() != 1 || !plain_leaf(a.kids[0]) || !(a.kids[0] == *push.value)) return -1;
    return k;
  }

  bool plan_assembly(int k) const { return assembly[k] != 0; }

  void join_step(int m, int k) {
    step[m] = k;
    joined[k] = 1;
    maker[m].full |= code[k].effects;
  }

  // Whether a maker's value, written out, is a single name or number.
  bool plain(int m) const {
    if (!is_instruction(m)) return false;
    const Lifted& l = code[m];
    return l.value && plain_leaf(*l.value) && l.pops == 0 && step[m] < 0;
  }

  void decide() {
    step.assign(code.size(), -1);
    joined.assign(code.size(), 0);
    for (int p = 0; p < pop_count; ++p) {
      if (pop[p].owner < 0) continue;
      if (pop[p].sources.size() > 1) {
        for (int m : pop[p].sources) maker[m].kept = 1;
      }
      for (int m : pop[p].sources) {
        ++maker[m].uses;
        maker[m].user = pop[p].owner;
      }
    }
    for (int m = 0; m < makers; ++m) {
      if (maker[m].uses != 1) maker[m].kept = 1;
      if (is_instruction(m) && !(code[m].kind == Lifted::Kind::kValue && code[m].value)) maker[m].kept = 1;
      if (!is_instruction(m) && !nodes[m - code.size()].pushes_condition) maker[m].kept = 1;
      if (is_instruction(m) && !code[m].has_form()) assembly[m] = 1;
      if (is_instruction(m) && code[m].in_place) assembly[m] = 1;
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
      if (!code[i].length_of_address) continue;
      int p = code[i].first_pop;
      bool from_address = pop[p].sources.size() == 1 && is_instruction(pop[p].sources[0]) &&
                          code[pop[p].sources[0]].opcode == listing::Opcode::kGetPropAddr;
      if (!from_address) assembly[i] = 1;
    }
    // Folding, in the order the instructions run.
    for (int b : run_order) {
      for (int u : nodes[b].code) {
        const Lifted& l = code[u];
        maker[u].full = l.effects;
        maker[u].height = 1;
        for (int k = 0; k < l.pops; ++k) {
          int p = l.first_pop + k;
          if (pop[p].sources.size() != 1) continue;
          int m = pop[p].sources[0];
          if (maker[m].kept) continue;
          if (!placeable(m, u) || maker[m].height >= kTallest) {
            maker[m].kept = 1;
          } else {
            if (!is_instruction(m)) maker[m].full = effects_of(m);
            int after = is_instruction(m) ? increment_at(m, where[m].position + 1) : -1;
            int before = is_instruction(m) ? increment_at(m, where[m].position - 1) : -1;
            if (movable(m, u)) {
              // ++x: the increment before the push goes along when it can.
              if (before >= 0) {
                Effects e = maker[m].full;
                e |= code[before].effects;
                if (movable(m, u, e)) join_step(m, before);
              }
            } else if (after >= 0) {
              // x++: the push and the increment after it, together.
              Effects e = maker[m].full;
              e |= code[after].effects;
              if (movable(m, u, e, after)) {
                join_step(m, after);
              } else {
                maker[m].kept = 1;
              }
            } else {
              maker[m].kept = 1;
            }
          }
          if (!maker[m].kept) {
            maker[u].full |= maker[m].full;
            maker[u].height = std::max(maker[u].height, maker[m].height + 1);
          }
        }
      }
      if (nodes[b].pushes_condition) {
        int m = node_maker(b);
        Effects e;
        for (int i : nodes[b].code) {
          e |= maker[i].full;
          maker[m].height = std::max(maker[m].height, maker[i].height + 1);
        }
        maker[m].full = e;
      }
    }
  }

  // A comparison of constants that takes only literals from the stack, once
  // they are folded, would be a comparison of literals, which Inform works
  // out as it compiles, without sign: it is written in assembly, which
  // takes the literals as its operands and compares with sign.
  void literal_comparisons() {
    for (std::size_t i = 0; i < code.size(); ++i) {
      const Lifted& l = code[i];
      if (!l.compares_constants || l.pops == 0 || assembly[i]) continue;
      bool literals = true;
      for (int k = 0; k < l.pops && literals; ++k) {
        const int p = l.first_pop + k;
        literals = pop[p].sources.size() == 1 && !maker[pop[p].sources[0]].kept &&
                   is_instruction(pop[p].sources[0]) && code[pop[p].sources[0]].pushes_literal;
      }
      if (literals) assembly[i] = 1;
    }
  }

  // What keeping values on the stack brings with it, until nothing changes;
  // then every folded value is checked again against the final choices.
  void spread() {
    // The pops that take each maker's value.
    std::vector<int> first(makers + 1, 0), taking;
    for (int p = 0; p < pop_count; ++p) {
      for (int m : pop[p].sources) ++first[m + 1];
    }
    for (int m = 0; m < makers; ++m) first[m + 1] += first[m];
    taking.resize(first[makers]);
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (int p = 0; p < pop_count; ++p) {
      for (int m : pop[p].sources) taking[fill[m]++] = p;
    }

    std::vector<int> kept_work, assembly_work;
    auto keep = [&](int m) {
      if (!maker[m].kept) {
        maker[m].kept = 1;
        kept_work.push_back(m);
      }
    };
    auto to_assembly = [&](int i) {
      if (!assembly[i]) {
        assembly[i] = 1;
        assembly_work.push_back(i);
      }
    };
    for (int m = 0; m < makers; ++m) {
      if (maker[m].kept) kept_work.push_back(m);
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
      if (assembly[i]) assembly_work.push_back(static_cast<int>(i));
    }
    for (int p = 0; p < pop_count; ++p) {
      if (pop[p].owner >= 0 && (pop[p].real || pop[p].sources.size() != 1)) to_assembly(pop[p].owner);
    }
    // A value kept on the stack: its maker pushes it in assembly and its
    // users take it in assembly. An instruction in assembly: its value is on
    // the stack, and the values it takes must be plain.
    auto drain = [&]() {
      while (!kept_work.empty() || !assembly_work.empty()) {
        if (!kept_work.empty()) {
          int m = kept_work.back();
          kept_work.pop_back();
          if (is_instruction(m) && code[m].pushes && !where[m].absorbed) to_assembly(m);
          for (int k = first[m]; k < first[m + 1]; ++k) {
            if (pop[taking[k]].owner >= 0) to_assembly(pop[taking[k]].owner);
          }
          continue;
        }
        int i = assembly_work.back();
        assembly_work.pop_back();
        if (code[i].pushes) keep(i);
        for (int k = 0; k < code[i].pops; ++k) {
          int p = code[i].first_pop + k;
          if (pop[p].sources.size() == 1 && !maker[pop[p].sources[0]].kept && !plain(pop[p].sources[0])) keep(pop[p].sources[0]);
        }
      }
    };
    drain();
    // Every folded value checked again against the final choices.
    while (true) {
      bool any = false;
      for (int m = 0; m < makers; ++m) {
        if (maker[m].kept || maker[m].user < 0) continue;
        if (!movable(m, maker[m].user)) {
          keep(m);
          any = true;
        }
      }
      if (!any) break;
      drain();
    }
  }
};

}  // namespace

StackPlan follow_stack(const std::vector<Lifted>& code, const std::vector<Node>& nodes) {
  Follower f(code, nodes);
  f.follow();
  f.decide();
  f.literal_comparisons();
  f.spread();
  StackPlan plan;
  plan.source.assign(f.pop_count, -1);
  for (int p = 0; p < f.pop_count; ++p) {
    if (!f.pop[p].real && f.pop[p].sources.size() == 1) plan.source[p] = f.pop[p].sources[0];
  }
  plan.folded.assign(f.makers, 0);
  for (int m = 0; m < f.makers; ++m) plan.folded[m] = !f.maker[m].kept;
  // A push left on the stack is written as it is, its increment too.
  for (std::size_t m = 0; m < f.step.size(); ++m) {
    if (f.step[m] >= 0 && f.maker[m].kept) {
      f.joined[f.step[m]] = 0;
      f.step[m] = -1;
    }
  }
  plan.assembly = std::move(f.assembly);
  plan.underflow = std::move(f.underflow);
  plan.step = std::move(f.step);
  plan.joined = std::move(f.joined);
  return plan;
}

}  // namespace quillmoth::flow
