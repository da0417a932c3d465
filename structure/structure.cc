#include "structure/structure.h"

#include <algorithm>
#include <climits>

#include "expr/logic.h"
#include "flow/dominators.h"

namespace quillmoth::structure {
namespace {

using expr::Expr;
using flow::Node;

// The least and the greatest of some entries.
struct Bounds {
  int lo = INT_MAX;
  int hi = INT_MIN;
};

// Range minimum and maximum over a fixed array, answered in constant time.
// Level w holds the answers for the ranges of 2^w entries, at w * n.
struct Sparse {
  std::size_t n = 0;
  std::vector<Bounds> table;

  explicit Sparse(std::vector<Bounds> entries) : n(entries.size()), table(std::move(entries)) {
    std::size_t levels = 1;
    while ((std::size_t{1} << levels) <= n) ++levels;
    table.resize(levels * n);
    for (std::size_t w = 1; w < levels; ++w) {
      std::size_t half = std::size_t{1} << (w - 1);
      const Bounds* below = &table[(w - 1) * n];
      Bounds* here = &table[w * n];
      for (std::size_t i = 0; i + (half << 1) <= n; ++i) {
        here[i].lo = std::min(below[i].lo, below[i + half].lo);
        here[i].hi = std::max(below[i].hi, below[i + half].hi);
      }
    }
  }

  // Over [a, b); a >= b gives the empty range's answers.
  int min(int a, int b) const { return a >= b ? INT_MAX : query(a, b, true); }
  int max(int a, int b) const { return a >= b ? INT_MIN : query(a, b, false); }

 private:
  int query(int a, int b, bool least) const {
    std::size_t len = static_cast<std::size_t>(b - a);
    std::size_t w = 0;
    while ((std::size_t{2} << w) <= len) ++w;
    const Bounds* t = table.data() + w * n;
    const Bounds& x = t[a];
    const Bounds& y = t[b - (std::size_t{1} << w)];
    return least ? std::min(x.lo, y.lo) : std::max(x.hi, y.hi);
  }
};

struct Context {
  int follow = -1;  ///< where falling off the end of the region goes
  int brk = -1;     ///< where break goes, -1 outside loops
  int cont = -1;    ///< where continue goes
  int header = -1;  ///< the loop whose body this is
  int depth = 0;    ///< block statements around the region
};

// Block statements nest at most this deep; deeper, branches are written as
// jumps, so that a listing made to nest without end cannot exhaust the stack
// of the steps that walk the statements.
constexpr int kDeepest = 400;

struct Region {
  std::vector<Stmt> stmts;
  /// Addresses of jumps that fall off the region's end as the structure
  /// goes, for the line that closes it.
  std::vector<uint32_t> loose;
};

Stmt make(Stmt::Kind kind) { return Stmt::of(kind); }

void add(std::vector<uint32_t>& to, const std::vector<uint32_t>& from) { to.insert(to.end(), from.begin(), from.end()); }

struct Structurer {
  const std::vector<Node>& nodes;
  std::vector<NodeStatements> ns;
  const std::vector<uint32_t>& addresses;
  int n;
  Sparse preds;
  bool exact = false;  ///< -x (see structure())
  // What is known of each node.
  struct Facts {
    int loop_end = -1;  ///< the last node it dominates that jumps back to it, -1 if none
    char silent = 0;    ///< no statements of its own
    char targeted = 0;  ///< a jump or branch goes there (it may need a label)
  };
  std::vector<Facts> facts;
  // Labels that jumps go to, as they are found; sorted and without repeats
  // once the structure is made.
  std::vector<uint32_t> wanted;
  // The node opened last, the region it was opened in and where its own
  // statements start there (after its label).
  struct Opened {
    const Region* region = nullptr;
    int node = -1;
    std::size_t at = 0;
  } opened;

  // By node: its least and greatest predecessor.
  static std::vector<Bounds> pred_bounds(const std::vector<Node>& nodes) {
    std::vector<Bounds> v(nodes.size());
    for (std::size_t b = 0; b < nodes.size(); ++b) {
      for (int p : nodes[b].preds) {
        v[b].lo = std::min(v[b].lo, p);
        v[b].hi = std::max(v[b].hi, p);
      }
    }
    if (!v.empty()) v[0].lo = -1;  // the routine's entry
    return v;
  }

  Structurer(const std::vector<Node>& nd, std::vector<NodeStatements> st, const std::vector<uint32_t>& ad)
      : nodes(nd),
        ns(std::move(st)),
        addresses(ad),
        n(static_cast<int>(nd.size())),
        preds(pred_bounds(nd)),
        facts(nd.size()) {
    for (std::size_t b = 0; b < facts.size() && b < ns.size(); ++b) facts[b].silent = ns[b].stmts.empty();
    std::vector<int> ends = loop_ends(nd);
    for (std::size_t b = 0; b < ends.size(); ++b) facts[b].loop_end = ends[b];
    for (int b = 0; b < n; ++b) {
      const Node& x = nodes[b];
      if (x.exit == Node::Exit::kJump && x.next >= 0) facts[x.next].targeted = 1;
      if (x.exit == Node::Exit::kBranch && x.target >= 0) facts[x.target].targeted = 1;
      if (x.exit == Node::Exit::kFall && x.next >= 0 && x.next != b + 1) facts[x.next].targeted = 1;
    }
  }

  // By node: the last node that jumps back to it and that it dominates, -1
  // if none; nothing when no node jumps back. Only a routine with an edge
  // back needs its dominators.
  static std::vector<int> loop_ends(const std::vector<Node>& nodes) {
    const int n = static_cast<int>(nodes.size());
    std::vector<int> end;
    auto any_back = [&]() {
      for (int b = 0; b < n; ++b) {
        for (int s : nodes[b].successors()) {
          if (s <= b) return true;
        }
      }
      return false;
    };
    if (!any_back()) return end;
    end.assign(nodes.size(), -1);
    const flow::DominatorTree tree(flow::dominators(nodes));
    for (int b = 0; b < n; ++b) {
      for (int s : nodes[b].successors()) {
        if (s <= b && tree.dominates(s, b)) end[s] = std::max(end[s], b);
      }
    }
    return end;
  }

  // Follows nodes that say nothing and only go on, to where they lead.
  int resolve(int x) const {
    for (int guard = 0; guard < 64 && x >= 0 && x < n; ++guard) {
      const Node& nd = nodes[x];
      if (!facts[x].silent || nd.pushes_condition || nd.outside) break;
      if (nd.exit != Node::Exit::kJump && nd.exit != Node::Exit::kFall) break;
      if (nd.next < 0) break;
      x = nd.next;
    }
    return x;
  }

  bool same(int a, int b) const { return a == b || (a >= 0 && b >= 0 && resolve(a) == resolve(b)); }

  // Whether only `from` (and nodes inside) enters the region [a, b).
  bool entered_only_from(int from, int a, int b) const {
    if (a >= b) return true;
    for (int p : nodes[a].preds) {
      if (p != from && (p < a || p >= b)) return false;
    }
    return preds.min(a + 1, b) >= a && preds.max(a + 1, b) < b;
  }

  Stmt jump_to(int to, uint32_t outside_address) {
    Stmt s = make(Stmt::Kind::kJump);
    if (to >= 0) {
      s.label = addresses[to];
      wanted.push_back(s.label);
    } else {
      s.label = outside_address;
    }
    return s;
  }

  // The statement for going from the current point to `to` (-1: the
  // address outside the routine), where falling on goes to `natural`;
  // nothing when falling on does.
  std::optional<Stmt> edge(int to, int natural, const Context& ctx, uint32_t outside_address = 0) {
    if (to < 0) {
      if (outside_address == 0) return std::nullopt;
      return jump_to(-1, outside_address);
    }
    if (same(to, natural)) return std::nullopt;
    if (ctx.brk >= 0 && same(to, ctx.brk)) return make(Stmt::Kind::kBreak);
    if (ctx.cont >= 0 && same(to, ctx.cont)) return make(Stmt::Kind::kContinue);
    return jump_to(to, 0);
  }

  // Puts the addresses of instructions that left no statement (a jump the
  // structure makes) on the line before, or for the line that closes the
  // region when there is none.
  void attach(Region& r, const std::vector<uint32_t>& a) {
    if (a.empty()) return;
    if (r.stmts.empty()) {
      add(r.loose, a);
      return;
    }
    Stmt& last = r.stmts.back();
    switch (last.kind) {
      case Stmt::Kind::kLabel:
        // Kept by the label until it is known whether any jump goes there.
        add(last.addresses, a);
        return;
      case Stmt::Kind::kSimple:
      case Stmt::Kind::kBreak:
      case Stmt::Kind::kContinue:
      case Stmt::Kind::kJump:
      case Stmt::Kind::kComment:
        add(last.addresses, a);
        return;
      default:
        add(last.block->closing, a);
        return;
    }
  }

  // A statement for an edge, or (nothing to write) the addresses of the jump
  // it translates: for the line that closes the region when the edge ends it.
  void place(Region& r, std::optional<Stmt> s, const std::vector<uint32_t>& a, bool at_end = false) {
    if (s) {
      add(s->addresses, a);
      r.stmts.push_back(std::move(*s));
    } else if (at_end) {
      add(r.loose, a);
    } else {
      attach(r, a);
    }
  }

  void open_node(Region& r, int i) {
    if (facts[i].targeted) push_label(r, i);
    opened = {&r, i, r.stmts.size()};
    std::vector<Stmt>& own = ns[i].stmts;
    if (r.stmts.empty()) {
      r.stmts = std::move(own);
    } else {
      r.stmts.insert(r.stmts.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    }
    own.clear();
  }

  // The label of node i, kept if a jump to it is written.
  void push_label(Region& r, int i) {
    Stmt label = make(Stmt::Kind::kLabel);
    label.label = addresses[i];
    r.stmts.push_back(std::move(label));
  }

  // Each step writes the nodes from i up to the one it gives and no other,
  // so that no node is met twice.
  Region region(int lo, int hi, const Context& ctx) {
    Region r;
    int i = lo;
    while (i < hi) {
      int after = ctx.depth < kDeepest ? rotated_for(r, i, hi, ctx) : i;
      if (after > i) {
        i = after;
        continue;
      }
      if (ctx.header != i && facts[i].loop_end >= i && facts[i].loop_end < hi && ctx.depth < kDeepest) {
        int next = loop(r, i, ctx);
        if (next > i) {
          i = next;
          continue;
        }
      }
      i = node(r, i, hi, ctx);
    }
    return r;
  }

  int natural_after(int i, int hi, const Context& ctx) const { return i + 1 < hi ? i + 1 : ctx.follow; }

  int node(Region& r, int i, int hi, const Context& ctx) {
    const Node& nd = nodes[i];
    const std::vector<uint32_t>& jumps = ns[i].jump_addresses;
    open_node(r, i);
    int natural = natural_after(i, hi, ctx);
    switch (nd.exit) {
      case Node::Exit::kEnd:
        return i + 1;
      case Node::Exit::kFall:
        if (nd.next >= 0) place(r, edge(nd.next, natural, ctx), {});
        return i + 1;
      case Node::Exit::kJump:
        place(r, edge(nd.next, natural, ctx, nd.outside ? nd.outside_address : 0), jumps, i + 1 == hi);
        return i + 1;
      case Node::Exit::kBranch:
        return branch(r, i, hi, ctx);
    }
    return i + 1;
  }

  Stmt if_of(Expr cond, std::vector<uint32_t> a) {
    Stmt s = make(Stmt::Kind::kIf);
    s.block->condition = std::move(cond);
    s.addresses = std::move(a);
    return s;
  }

  int branch(Region& r, int i, int hi, const Context& ctx) {
    const Node& nd = nodes[i];
    NodeStatements& st = ns[i];
    int natural = natural_after(i, hi, ctx);
    int t = nd.target, f = nd.next;
    if (st.test) {
      // Only assembly can test: the branch goes to the target's label.
      Stmt test = std::move(*st.test);
      test.addresses = std::move(st.condition_addresses);
      if (t >= 0) wanted.push_back(addresses[t]);
      r.stmts.push_back(std::move(test));
      place(r, edge(f, natural, ctx), {});
      return i + 1;
    }
    Expr cond = std::move(*st.condition);
    std::vector<uint32_t> cond_addresses = std::move(st.condition_addresses);
    // Where the code after a region [.., x) goes: x, or where the enclosing
    // region goes when x is its end.
    auto join_at = [&](int x) { return x == hi ? ctx.follow : x; };
    bool ends_at_end = same(hi, ctx.follow);
    bool forward = t > i && f == i + 1 && (t < hi || (t == hi && ends_at_end)) && ctx.depth < kDeepest;
    if (forward && entered_only_from(i, i + 1, t)) {
      int last = t - 1;
      // A lone jump to where break or continue goes is `if (c) break;`
      // (Inform's code for it), not an if with an else.
      // With -x, any lone jump: `if (c) jump L;`; but not a switch's test of
      // temp_global, whose case that does nothing jumps past the others.
      const bool exact_jump = exact && !mentions(cond, expr::name("temp_global"));
      bool escape = last == i + 1 && facts[last].silent && nodes[last].exit == Node::Exit::kJump &&
                    (exact_jump || (ctx.brk >= 0 && same(nodes[last].next, ctx.brk)) ||
                     (ctx.cont >= 0 && same(nodes[last].next, ctx.cont)));
      if (last > i && !escape && nodes[last].exit == Node::Exit::kJump && !nodes[last].outside) {
        int e = nodes[last].next;
        bool ends_here = e > t && (e < hi || (e == hi && ends_at_end));
        if (!ends_here && e > hi && ends_at_end && same(e, ctx.follow)) {
          e = hi;  // a jump past the end to where the end goes
          ends_here = e > t;
        }
        if (ends_here && entered_only_from(i, t, e)) {
          Context inner = ctx;
          inner.follow = join_at(e);
          inner.header = -1;
          ++inner.depth;
          Region then = region(i + 1, t, inner);
          Region other = region(t, e, inner);
          Stmt s = if_of(expr::negate(std::move(cond)), std::move(cond_addresses));
          s.block->body = std::move(then.stmts);
          s.block->middle = std::move(then.loose);
          s.block->other = std::move(other.stmts);
          s.block->closing = std::move(other.loose);
          r.stmts.push_back(std::move(s));
          return e;
        }
      }
      Context inner = ctx;
      inner.follow = join_at(t);
      inner.header = -1;
      ++inner.depth;
      Region then = region(i + 1, t, inner);
      Stmt s = if_of(expr::negate(std::move(cond)), std::move(cond_addresses));
      s.block->body = std::move(then.stmts);
      s.block->closing = std::move(then.loose);
      r.stmts.push_back(std::move(s));
      return t;
    }
    // No region: the branch is a statement of its own.
    std::optional<Stmt> go = edge(t, f, ctx, nd.outside ? nd.outside_address : 0);
    if (!go && t < 0 && nd.outside) go = jump_to(-1, nd.outside_address);
    // With -x, a branch to a label in the routine is its instruction:
    // Inform compiles `if (c) jump L;` (and break, continue) to a branch over
    // a jump.
    if (st.exact_test && go && t >= 0 && !nd.outside &&
        (go->kind == Stmt::Kind::kJump || go->kind == Stmt::Kind::kBreak || go->kind == Stmt::Kind::kContinue)) {
      Stmt test = std::move(*st.exact_test);
      test.addresses = std::move(cond_addresses);
      wanted.push_back(addresses[t]);
      r.stmts.push_back(std::move(test));
      if (f >= 0) place(r, edge(f, natural, ctx), {});
      return i + 1;
    }
    Stmt s = if_of(std::move(cond), std::move(cond_addresses));
    if (go) s.block->body.push_back(std::move(*go));
    r.stmts.push_back(std::move(s));
    if (f >= 0) place(r, edge(f, natural, ctx), {});
    return i + 1;
  }

  bool only_tests(int h) const { return facts[h].silent && nodes[h].exit == Node::Exit::kBranch && !ns[h].test; }

  // An expression statement (`x++;`, `x = e;`) and the variable it assigns.
  static const Expr* assignment(const Stmt& s, const Expr** variable) {
    if (s.kind != Stmt::Kind::kSimple || s.simple.kind != lift::Simple::Kind::kExpression || s.simple.args.size() != 1)
      return nullptr;
    const Expr& e = s.simple.args[0];
    switch (e.op) {
      case expr::Op::kAssign:
      case expr::Op::kPostIncrement:
      case expr::Op::kPostDecrement:
      case expr::Op::kPreIncrement:
      case expr::Op::kPreDecrement:
        if (!e.kids.empty() && expr::plain_leaf(e.kids[0])) {
          *variable = &e.kids[0];
          return &e;
        }
        return nullptr;
      default:
        return nullptr;
    }
  }

  // Whether `e` reads `variable` (a leaf).
  static bool mentions(const Expr& e, const Expr& variable) {
    if (e.is_leaf()) return e == variable;
    for (const Expr& k : e.kids) {
      if (mentions(k, variable)) return true;
    }
    return false;
  }

  static bool assigns_one_of(const Stmt& s, const std::vector<Expr>& steps) {
    const Expr* variable = nullptr;
    const Expr* a = assignment(s, &variable);
    if (a == nullptr || a->op != expr::Op::kAssign) return false;
    for (const Expr& step : steps) {
      if (step.kids[0] == *variable) return true;
    }
    return false;
  }

  // The assignments that end node `from`'s own statements in `r` (the last
  // node opened there) to variables the loop's update changes: they become
  // the for loop's start. Taken from the end; given in order.
  std::vector<Stmt> take_starts(Region& r, int from, const std::vector<Expr>& steps) {
    std::vector<Stmt> starts;
    if (opened.region != &r || opened.node != from) return starts;
    while (r.stmts.size() > opened.at && assigns_one_of(r.stmts.back(), steps)) {
      starts.push_back(std::move(r.stmts.back()));
      r.stmts.pop_back();
    }
    std::reverse(starts.begin(), starts.end());
    return starts;
  }

  void set_starts(Stmt& loop_stmt, std::vector<Stmt> starts) {
    for (Stmt& init : starts) {
      loop_stmt.block->init.push_back(std::move(init.simple.args[0]));
      add(loop_stmt.addresses, init.addresses);
    }
  }

  // Inform's for loop with an update other than ++ and --: node p ends with
  // the initial assignment and a jump over the update (p + 1) to the test
  // (p + 2); the body ends with a jump back to the update. Gives the node
  // after the loop, or p when the shape is not there.
  int rotated_for(Region& r, int p, int hi, const Context& ctx) {
    int u = p + 1, t = p + 2;
    if (t >= hi) return p;
    const Node& np = nodes[p];
    const Node& nu = nodes[u];
    const Node& nt = nodes[t];
    if (np.exit != Node::Exit::kJump || np.outside || np.next != t) return p;
    if (nu.exit != Node::Exit::kFall || nu.next != t || ns[u].stmts.empty()) return p;
    if (!only_tests(t) || nt.next != t + 1 || nt.target <= t + 1) return p;
    int e = nt.target, j = e - 1;
    if (!(e < hi || (e == hi && same(hi, ctx.follow)))) return p;
    if (nodes[j].exit != Node::Exit::kJump || nodes[j].next != u) return p;
    if (nt.preds.size() != 2 || nt.preds[0] != std::min(p, u) || nt.preds[1] != std::max(p, u)) return p;
    for (int q : nu.preds) {
      if (q <= t || q > j) return p;
    }
    if (!(preds.min(t + 1, e) >= t && preds.max(t + 1, e) <= j)) return p;
    // The update: statements that each assign a variable, one of them one
    // the test reads.
    const Expr& taken = *ns[t].condition;
    bool tested = false;
    for (const Stmt& st : ns[u].stmts) {
      const Expr* variable = nullptr;
      if (!assignment(st, &variable)) return p;
      tested = tested || mentions(taken, *variable);
    }
    if (!tested) return p;
    Expr cond = expr::negate(std::move(*ns[t].condition));
    const std::vector<uint32_t>& over = ns[p].jump_addresses;
    open_node(r, p);
    Stmt loop_stmt = make(Stmt::Kind::kFor);
    for (Stmt& st : ns[u].stmts) loop_stmt.block->step.push_back(std::move(st.simple.args[0]));
    set_starts(loop_stmt, take_starts(r, p, loop_stmt.block->step));
    add(loop_stmt.addresses, over);
    loop_stmt.block->condition = std::move(cond);
    add(loop_stmt.addresses, ns[t].condition_addresses);
    for (Stmt& st : ns[u].stmts) add(loop_stmt.addresses, st.addresses);
    ns[u].stmts.clear();
    Context body;
    body.depth = ctx.depth + 1;
    body.follow = u;
    body.cont = u;
    body.brk = e;
    Region inside = region(t + 1, e, body);
    push_label(inside, u);  // the update's, for jumps to it
    loop_stmt.block->body = std::move(inside.stmts);
    loop_stmt.block->closing = std::move(inside.loose);
    r.stmts.push_back(std::move(loop_stmt));
    return e;
  }

  // The update of a loop headed by h whose node j jumps back: the
  // assignment, ++ or -- that ends j, and the variable it changes.
  const Expr* loop_update(int h, int j, const Expr** variable) const {
    return j > h && !ns[j].stmts.empty() ? assignment(ns[j].stmts.back(), variable) : nullptr;
  }

  // Whether only the node before the head h and the loop's end j enter h.
  bool entered_from_before(int h, int j) const {
    for (int p : nodes[h].preds) {
      if (p != h - 1 && p != j) return false;
    }
    return true;
  }

  // The assignments before the loop headed by h that start a for loop
  // counting with `step` (a ++ or --, not an assignment): none where
  // anything but the node before it and the loop's end j enters h.
  std::vector<Stmt> counted_starts(Region& r, int h, int j, const Expr* step) {
    if (step == nullptr || step->op == expr::Op::kAssign || !entered_from_before(h, j) || h == 0) return {};
    std::vector<Expr> steps;
    steps.push_back(*step);
    return take_starts(r, h - 1, steps);
  }

  // A for loop with `starts`, whose update is the statement that ends node
  // j, moved into it.
  Stmt for_loop(std::vector<Stmt> starts, int j) {
    Stmt loop_stmt = make(Stmt::Kind::kFor);
    set_starts(loop_stmt, std::move(starts));
    Stmt step_stmt = std::move(ns[j].stmts.back());
    ns[j].stmts.pop_back();
    loop_stmt.block->step.push_back(std::move(step_stmt.simple.args[0]));
    add(loop_stmt.addresses, step_stmt.addresses);
    return loop_stmt;
  }

  // The body of `loop_stmt`: the region from `lo` up to `hi`.
  void fill_body(Stmt& loop_stmt, int lo, int hi, const Context& body) {
    Region inside = region(lo, hi, body);
    loop_stmt.block->body = std::move(inside.stmts);
    add(loop_stmt.block->closing, inside.loose);
  }

  // while (c), or for (init : c : step): the head h only tests, going on
  // into the loop and leaving it for the node after its end j.
  Stmt head_tested(Region& r, int h, int j, Context body) {
    Expr cond = expr::negate(std::move(*ns[h].condition));
    std::vector<uint32_t> cond_addresses = std::move(ns[h].condition_addresses);
    const Expr* variable = nullptr;
    const Expr* step = loop_update(h, j, &variable);
    bool plain_step = step && mentions(cond, *variable);
    bool continues = false;
    for (int p : nodes[j].preds) continues = continues || p != j - 1;
    // Inform writes a for loop whose update is not ++ or -- with the update
    // before the test (rotated_for); in this shape such a loop is a while
    // ending with the update, unless something continues it.
    std::vector<Stmt> starts = plain_step ? counted_starts(r, h, j, step) : std::vector<Stmt>{};
    bool is_for = plain_step && entered_from_before(h, j) && (!starts.empty() || continues);
    open_node(r, h);  // the head's label, before the loop
    Stmt loop_stmt = is_for ? for_loop(std::move(starts), j) : make(Stmt::Kind::kWhile);
    loop_stmt.block->condition = std::move(cond);
    add(loop_stmt.addresses, cond_addresses);
    body.follow = h;
    // In a for loop, continue goes to the update when nothing else is left
    // before it.
    body.cont = !is_for ? h : ns[j].stmts.empty() ? j : -1;
    fill_body(loop_stmt, h + 1, j + 1, body);
    return loop_stmt;
  }

  // while (true), or for (init : : step) when an assignment comes before it
  // and the node j that jumps back to the head h ends with ++ or -- of the
  // same variable.
  Stmt endless(Region& r, int h, int j, Context body) {
    const Expr* variable = nullptr;
    std::vector<Stmt> starts = counted_starts(r, h, j, loop_update(h, j, &variable));
    bool is_for = !starts.empty();
    Stmt loop_stmt = is_for ? for_loop(std::move(starts), j) : make(Stmt::Kind::kWhile);
    body.cont = !is_for ? h : ns[j].stmts.empty() ? j : -1;
    body.follow = h;
    fill_body(loop_stmt, h, j + 1, body);
    return loop_stmt;
  }

  // do ... until (c): the loop's end j branches back to its head h.
  Stmt do_until(int h, int j, Context body) {
    Stmt loop_stmt = make(Stmt::Kind::kDoUntil);
    Expr taken = std::move(*ns[j].condition);
    std::vector<uint32_t> cond_addresses = std::move(ns[j].condition_addresses);
    body.follow = j;
    body.cont = ns[j].stmts.empty() ? j : -1;
    Region inside = region(h, j, body);
    open_node(inside, j);
    loop_stmt.block->body = std::move(inside.stmts);
    loop_stmt.block->condition = expr::negate(std::move(taken));
    loop_stmt.block->closing = std::move(inside.loose);
    add(loop_stmt.block->closing, cond_addresses);
    return loop_stmt;
  }

  // Whether the node before h returns and an if before it branches to h
  // over it (`if (c) return; do ... until (d);`): Inform compiles the do
  // after such an if as it is, its test branching back.
  bool skipped_to(int h) const {
    if (h == 0 || nodes[h - 1].exit != Node::Exit::kEnd) return false;
    for (int p : nodes[h].preds)
      if (p < h && nodes[p].exit == Node::Exit::kBranch && nodes[p].target == h) return true;
    return false;
  }

  // A loop headed by h, its last node j; gives the node after it, or h when
  // the shape is none that the structure writes. Leaving the loop goes on to
  // the node after j, which is where the statement after the loop goes: the
  // regions whose end goes elsewhere (the then-part of an if with an else, a
  // loop's body) end with a jump forward or back, never with the end of a
  // loop inside them.
  int loop(Region& r, int h, const Context& ctx) {
    int j = facts[h].loop_end;
    // Nothing but the loop enters its body after the head.
    if (!(preds.min(h + 1, j + 1) >= h && preds.max(h + 1, j + 1) <= j)) return h;
    int f = j + 1;
    const Node& latch = nodes[j];
    const Node& head = nodes[h];
    Context body;
    body.brk = f;
    body.header = h;
    body.depth = ctx.depth + 1;
    Stmt loop_stmt;
    // A while (true) and a do ... until have the head's label inside them.
    // Inform takes such a loop after a return or a jump for code that never
    // runs and leaves out its jump back, though a jump reaches the label:
    // entered so, the loop is written as its label and jumps.
    const bool in_order = h == 0 || (nodes[h - 1].exit != Node::Exit::kEnd && nodes[h - 1].next == h);
    if (latch.exit == Node::Exit::kJump && latch.next == h) {
      bool tested = only_tests(h) && head.next == h + 1 && head.target >= 0 && same(head.target, f) && j > h;
      if (!tested && !in_order) return h;
      loop_stmt = tested ? head_tested(r, h, j, body) : endless(r, h, j, body);
    } else if (latch.exit == Node::Exit::kBranch && latch.target == h && latch.next == f && !ns[j].test &&
               (in_order || skipped_to(h))) {
      loop_stmt = do_until(h, j, body);
    } else {
      return h;
    }
    r.stmts.push_back(std::move(loop_stmt));
    return f;
  }

  // Puts addresses on the line of `s` that ends it.
  static void on_last_line(Stmt& s, const std::vector<uint32_t>& a) {
    switch (s.kind) {
      case Stmt::Kind::kSimple:
      case Stmt::Kind::kBreak:
      case Stmt::Kind::kContinue:
      case Stmt::Kind::kJump:
      case Stmt::Kind::kComment:
      case Stmt::Kind::kLabel:
        add(s.addresses, a);
        return;
      default:
        add(s.block->closing, a);
        return;
    }
  }

  // Removes the labels no jump goes to. The addresses such a label kept go
  // to the statement before it; those before the first statement are given
  // back, for the line that opens the block.
  std::vector<uint32_t> drop_unused_labels(std::vector<Stmt>& stmts) const {
    std::vector<uint32_t> leading;
    std::size_t w = 0;
    for (std::size_t k = 0; k < stmts.size(); ++k) {
      Stmt& s = stmts[k];
      if (s.kind == Stmt::Kind::kLabel && !std::binary_search(wanted.begin(), wanted.end(), s.label)) {
        if (w == 0) {
          add(leading, s.addresses);
        } else {
          on_last_line(stmts[w - 1], s.addresses);
        }
        continue;
      }
      if (s.block && !s.block->body.empty()) add(s.addresses, drop_unused_labels(s.block->body));
      if (s.block && !s.block->other.empty()) add(s.block->middle, drop_unused_labels(s.block->other));
      if (w != k) stmts[w] = std::move(s);
      ++w;
    }
    stmts.resize(w);
    return leading;
  }
};

}  // namespace

std::vector<Stmt> structure(const std::vector<Node>& nodes, std::vector<NodeStatements> statements,
                            const std::vector<uint32_t>& addresses, bool exact) {
  if (nodes.empty()) return {};
  Structurer s(nodes, std::move(statements), addresses);
  s.exact = exact;
  Context top;
  top.follow = static_cast<int>(nodes.size());
  Region r = s.region(0, static_cast<int>(nodes.size()), top);
  std::vector<Stmt> out = std::move(r.stmts);
  if (!r.loose.empty()) {
    // Jumps the structure made at the routine's start: a line of their own.
    Stmt c = make(Stmt::Kind::kComment);
    c.addresses = r.loose;
    out.insert(out.begin(), std::move(c));
  }
  std::sort(s.wanted.begin(), s.wanted.end());
  s.wanted.erase(std::unique(s.wanted.begin(), s.wanted.end()), s.wanted.end());
  std::vector<uint32_t> leading = s.drop_unused_labels(out);
  if (!leading.empty()) {
    Stmt c = make(Stmt::Kind::kComment);
    c.addresses = std::move(leading);
    out.insert(out.begin(), std::move(c));
  }
  return out;
}

}  // namespace quillmoth::structure
