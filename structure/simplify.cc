#include "structure/simplify.h"

#include <map>

#include "expr/literals.h"
#include "expr/logic.h"

namespace quillmoth::structure {
namespace {

using expr::Expr;
using expr::Op;
using expr::plain_leaf;
using Kind = lift::Simple::Kind;

void add(std::vector<uint32_t>& to, const std::vector<uint32_t>& from) { to.insert(to.end(), from.begin(), from.end()); }

bool simple(const Stmt& s, Kind kind) { return s.kind == Stmt::Kind::kSimple && s.simple.kind == kind; }

// A print that `"...";` can take the place of with new_line and rtrue: an
// inline print, or a print of a string literal too long for Inform to print
// inline (it compiles a longer "...", like print (string) "...", to
// print_paddr).
bool foldable_print(const Stmt& s) {
  if (s.kind != Stmt::Kind::kSimple || s.simple.args.size() != 1 || s.simple.args[0].op != Op::kString) return false;
  if (simple(s, Kind::kPrint)) return true;
  return simple(s, Kind::kPrintString) && !expr::prints_inline(s.simple.args[0].text);
}

bool plain_if(const Stmt& s) {
  return s.kind == Stmt::Kind::kIf && s.block->other.empty() && s.block->middle.empty();
}

// An if that only returns: its return statement.
const Stmt* only_return(const Stmt& s) {
  if (!plain_if(s) || s.block->body.size() != 1) return nullptr;
  const Stmt& r = s.block->body[0];
  return simple(r, Kind::kRtrue) || simple(r, Kind::kRfalse) ? &r : nullptr;
}

// The tests a condition joins with && and ||; joining stops at kLongest, so
// that a condition's tree stays shallow for the steps that walk it.
int tests(const Expr& e) {
  if (e.op == Op::kAndThen || e.op == Op::kOrElse) return tests(e.kids[0]) + tests(e.kids[1]);
  return 1;
}
constexpr int kLongest = 64;

bool joinable(const Expr& a, const Expr& b) { return tests(a) + tests(b) <= kLongest; }

bool zero(const Expr& e) { return expr::is_number(e, 0); }

bool same_leaf(const Expr& a, const Expr& b) { return plain_leaf(a) && a == b; }

// `x = child(o);`: x and o.
bool first_child(const Stmt& s, const Expr** x, const Expr** o) {
  if (!simple(s, Kind::kExpression) || s.simple.args.size() != 1) return false;
  const Expr& e = s.simple.args[0];
  if (e.op != Op::kAssign || e.kids.size() != 2 || !plain_leaf(e.kids[0])) return false;
  const Expr& c = e.kids[1];
  if (c.op != Op::kChild || c.kids.size() != 1) return false;
  *x = &e.kids[0];
  *o = &c.kids[0];
  return true;
}

// `(x = sibling(x)) == 0`.
bool next_sibling(const Expr& e, const Expr& x) {
  if (e.op != Op::kEq || e.kids.size() != 2 || !zero(e.kids[1])) return false;
  const Expr& a = e.kids[0];
  if (a.op != Op::kAssign || a.kids.size() != 2 || !same_leaf(a.kids[0], x)) return false;
  const Expr& s = a.kids[1];
  return s.op == Op::kSibling && s.kids.size() == 1 && same_leaf(s.kids[0], x);
}

// `x` or `x ~= 0`.
bool nonzero(const Expr& e, const Expr& x) {
  if (same_leaf(e, x)) return true;
  return e.op == Op::kNe && e.kids.size() == 2 && same_leaf(e.kids[0], x) && zero(e.kids[1]);
}

// What the rules know of the whole routine: the highest object number, and
// how often each label is gone to.
struct Context {
  uint32_t last_object = 0;
  bool exact = false;
  std::map<uint32_t, int> targets;
};

void simplify_in_place(std::vector<Stmt>& stmts, const Context& context);

// `t = o.&p;` followed by `if (t) @get_prop_len t -> t;`: Inform's code for
// t = o.#p, which is 0 when o has no property p.
bool property_length(const Stmt& s, const Stmt* next) {
  if (next == nullptr || !simple(s, Kind::kExpression) || s.simple.args.size() != 1) return false;
  const Expr& e = s.simple.args[0];
  if (e.op != Op::kAssign || e.kids.size() != 2 || !plain_leaf(e.kids[0])) return false;
  if (e.kids[1].op != Op::kPropertyAddress) return false;
  const Expr& t = e.kids[0];
  if (!plain_if(*next) || next->block->body.size() != 1 || !same_leaf(*next->block->condition, t)) return false;
  const Stmt& len = next->block->body[0];
  return simple(len, Kind::kAssembly) && len.simple.opcode == listing::Opcode::kGetPropLen && len.simple.stores &&
         len.simple.branch.kind == listing::Branch::Kind::kNone && len.simple.args.size() == 2 &&
         same_leaf(len.simple.args[0], t) && same_leaf(len.simple.args[1], t);
}

// A continue that would go to the loop's update instead of its head: one
// not inside a loop of its own.
bool continues(const std::vector<Stmt>& stmts) { return outside_inner_loops(stmts, Stmt::Kind::kContinue); }

// `x = a;` then `while (true) { ...; x++; if (x > b) break; }` (or the
// same as a do-until) with numbers
// a <= b (signed, as jg compares) and no continue in the loop: Inform's
// code for a loop it tests at its end, which is `for (x = a : x <= b : x++)`
// since its first test holds.
bool counted_loop(const Stmt& s, const Stmt* next) {
  if (next == nullptr || !simple(s, Kind::kExpression) || s.simple.args.size() != 1) return false;
  const Expr& start = s.simple.args[0];
  if (start.op != Op::kAssign || start.kids.size() != 2 || !plain_leaf(start.kids[0]) ||
      start.kids[1].op != Op::kNumber)
    return false;
  const Expr& x = start.kids[0];
  const bool endless = next->kind == Stmt::Kind::kWhile && !next->block->condition;
  const bool until = next->kind == Stmt::Kind::kDoUntil && next->block->condition;
  if ((!endless && !until) || !next->block->middle.empty()) return false;
  const std::vector<Stmt>& body = next->block->body;
  const std::size_t tail = endless ? 2 : 1;  // the update, and the endless loop's test
  if (body.size() < tail + 1 || continues(body)) return false;
  const Stmt& step = body[body.size() - tail];
  if (!simple(step, Kind::kExpression) || step.simple.args.size() != 1) return false;
  const Expr& inc = step.simple.args[0];
  if ((inc.op != Op::kPostIncrement && inc.op != Op::kPreIncrement) || inc.kids.size() != 1 || !(inc.kids[0] == x))
    return false;
  const Expr* c = next->block->condition ? &*next->block->condition : nullptr;
  if (endless) {
    const Stmt& test = body.back();
    if (!plain_if(test) || test.block->body.size() != 1 || test.block->body[0].kind != Stmt::Kind::kBreak) return false;
    c = &*test.block->condition;
  }
  if (c->op != Op::kGt || c->kids.size() != 2 || !(c->kids[0] == x) || c->kids[1].op != Op::kNumber) return false;
  return static_cast<int16_t>(start.kids[1].value) <= static_cast<int16_t>(c->kids[1].value);
}

// `for (x = 1 : x <= last : x++)`, last the highest object: the loop
// Inform makes for an objectloop that is not over one object's children.
bool every_object(const Stmt& loop, uint32_t last_object) {
  const Block& b = *loop.block;
  return last_object != 0 && b.init.size() == 1 && expr::is_number(b.init[0].kids[1], 1) && b.condition &&
         expr::is_number(b.condition->kids[1], last_object);
}

// Whether condition `c` is written starting with variable `x`, as the
// condition of an objectloop over `x` must be: `x has light && ...`.
bool starts_with(const Expr& c, const Expr& x) {
  switch (c.op) {
    case Op::kAndThen: case Op::kOrElse: {
      // `(a || b) && c` keeps its parentheses.
      const Op left = c.kids[0].op;
      const bool mixed = (left == Op::kAndThen || left == Op::kOrElse) && left != c.op;
      return !mixed && starts_with(c.kids[0], x);
    }
    case Op::kEq: case Op::kNe: case Op::kLt: case Op::kLe: case Op::kGt: case Op::kGe:
    case Op::kHas: case Op::kHasnt: case Op::kIn: case Op::kNotin: case Op::kOfClass: case Op::kProvides:
      return same_leaf(c.kids[0], x);
    default:
      return false;
  }
}

// The loop over every object as an objectloop: a loop whose only statement
// is an if of a condition written from the variable is `objectloop (c)`;
// `objectloop (x in o)` alone is Inform's loop over o's children, so that
// condition stays inside `objectloop (x)`, as does any other statement.
void object_loop(Stmt& loop) {
  Block& b = *loop.block;
  const Expr x = b.init[0].kids[0];
  std::vector<Stmt>& body = b.body;
  b.init = {x};
  b.step.clear();
  b.condition.reset();
  loop.kind = Stmt::Kind::kObjectLoop;
  if (body.size() != 1 || !plain_if(body[0]) || !starts_with(*body[0].block->condition, x)) return;
  const Expr& c = *body[0].block->condition;
  if (c.op == Op::kIn && plain_leaf(c.kids[1])) return;
  Stmt inner = std::move(body[0]);
  b.condition = std::move(*inner.block->condition);
  add(loop.addresses, inner.addresses);
  std::vector<uint32_t> closing = std::move(inner.block->closing);
  add(closing, b.closing);
  b.closing = std::move(closing);
  b.body = std::move(inner.block->body);
}

// The labels statements go to, and how many times: the jumps' and the
// assembly branches'.
void count_targets(const std::vector<Stmt>& stmts, std::map<uint32_t, int>& targets) {
  for (const Stmt& s : stmts) {
    if (s.kind == Stmt::Kind::kJump) ++targets[s.label];
    if (s.kind == Stmt::Kind::kSimple && s.simple.branch.kind == listing::Branch::Kind::kAddress)
      ++targets[s.simple.branch.target];
    if (!s.block) continue;
    count_targets(s.block->body, targets);
    count_targets(s.block->other, targets);
    for (const Block::Case& c : s.block->cases) count_targets(c.body, targets);
  }
}

bool is_name(const Expr& e, const char* name) { return e.op == Op::kName && e.text == name; }

// An assembly statement of `op` whose first operand and store target are
// given and whose branch goes to `label` in the sense given.
bool assembly(const Stmt& s, listing::Opcode op, bool when_true, uint32_t label) {
  return simple(s, Kind::kAssembly) && s.simple.opcode == op && s.simple.stores && s.simple.args.size() == 2 &&
         s.simple.args[1].op == Op::kStack && s.simple.branch.kind == listing::Branch::Kind::kAddress &&
         s.simple.branch.when_true == when_true && s.simple.branch.target == label;
}

// The leaf temp_global in `e`, where it is there once.
Expr* scratch_read(Expr& e, int& found) {
  if (is_name(e, "temp_global")) {
    ++found;
    return &e;
  }
  Expr* at = nullptr;
  for (Expr& k : e.kids)
    if (Expr* inner = scratch_read(k, found)) at = inner;
  return at;
}

// The code Inform makes for children(o), from v[k] on:
//   temp_global = 0; @get_child o -> sp ?~L2; .L1; temp_global++;
//   @get_sibling sp -> sp ?L1; .L2; @pull temp__global2;
// and then a statement that reads temp_global once (the count): that
// statement with children(o) in its place. The labels go nowhere else.
bool children_count(std::vector<Stmt>& v, std::size_t k, const std::map<uint32_t, int>& targets) {
  if (k + 7 >= v.size()) return false;
  const Stmt& start = v[k];
  if (!simple(start, Kind::kExpression) || start.simple.args.size() != 1) return false;
  const Expr& zero = start.simple.args[0];
  if (zero.op != Op::kAssign || !is_name(zero.kids[0], "temp_global") || !expr::is_number(zero.kids[1], 0)) return false;
  const Stmt &l1 = v[k + 2], &l2 = v[k + 5];
  if (l1.kind != Stmt::Kind::kLabel || l2.kind != Stmt::Kind::kLabel) return false;
  auto once = [&](uint32_t label) {
    auto it = targets.find(label);
    return it != targets.end() && it->second == 1;
  };
  if (!once(l1.label) || !once(l2.label)) return false;
  // In a strict story, children(o) checks o: not where the story does not.
  if (!assembly(v[k + 1], listing::Opcode::kGetChild, false, l2.label) || v[k + 1].simple.unchecked ||
      !assembly(v[k + 4], listing::Opcode::kGetSibling, true, l1.label) || v[k + 4].simple.args[0].op != Op::kStack)
    return false;
  const Expr& o = v[k + 1].simple.args[0];
  if (o.op == Op::kStack) return false;
  const Stmt& step = v[k + 3];
  if (!simple(step, Kind::kExpression) || step.simple.args.size() != 1) return false;
  const Expr& inc = step.simple.args[0];
  if ((inc.op != Op::kPostIncrement && inc.op != Op::kPreIncrement) || !is_name(inc.kids[0], "temp_global")) return false;
  const Stmt& pull = v[k + 6];
  if (!simple(pull, Kind::kAssembly) || pull.simple.opcode != listing::Opcode::kPull || pull.simple.args.size() != 1 ||
      !is_name(pull.simple.args[0], "temp__global2") || pull.simple.branch.kind != listing::Branch::Kind::kNone)
    return false;
  Stmt& reader = v[k + 7];
  int found = 0;
  Expr* read = nullptr;
  // Assembly takes no expression as an operand.
  if (reader.kind == Stmt::Kind::kSimple && !simple(reader, Kind::kAssembly)) {
    for (Expr& a : reader.simple.args)
      if (Expr* r = scratch_read(a, found)) read = r;
  } else if (reader.block && reader.block->condition && reader.kind != Stmt::Kind::kDoUntil) {
    read = scratch_read(*reader.block->condition, found);
  }
  if (found != 1 || read == nullptr) return false;
  *read = expr::node(Op::kChildren, o);
  std::vector<uint32_t> addresses;
  for (std::size_t j = k; j < k + 7; ++j) add(addresses, v[j].addresses);
  add(addresses, reader.addresses);
  reader.addresses = std::move(addresses);
  return true;
}

// Whether working out `e` changes nothing: no call, message, assignment,
// increment or random number in it.
bool pure(const Expr& e) {
  switch (e.op) {
    case Op::kCall: case Op::kMessage: case Op::kAssign: case Op::kRandom:
    case Op::kPreIncrement: case Op::kPreDecrement: case Op::kPostIncrement: case Op::kPostDecrement:
      return false;
    default:
      break;
  }
  for (const Expr& k : e.kids)
    if (!pure(k)) return false;
  return true;
}

// The leaf temp_global of statement `s`, where `s` reads it once, and the
// rest of what `s` works out before it changes nothing (so that the value
// may be worked out where it is read): the value of an assignment to a
// variable, the arguments of a call of a routine by name, the operands of
// another simple statement, or the condition of an if or a switch.
Expr* single_scratch_read(Stmt& s) {
  int found = 0;
  Expr* read = nullptr;
  auto within = [&](Expr& e) {
    if (Expr* r = scratch_read(e, found)) read = r;
  };
  if (s.kind == Stmt::Kind::kSimple) {
    if (simple(s, Kind::kAssembly)) return nullptr;
    for (Expr& a : s.simple.args) {
      // The value of an assignment to a variable, or to a property of an
      // object named by a leaf (the value is worked out after them).
      const bool property = a.op == Op::kAssign && a.kids.size() == 2 && a.kids[0].op == Op::kProperty &&
                            a.kids[0].kids.size() == 2 && plain_leaf(a.kids[0].kids[0]) &&
                            plain_leaf(a.kids[0].kids[1]);
      if (simple(s, Kind::kExpression) && a.op == Op::kAssign && a.kids.size() == 2 &&
          (property || plain_leaf(a.kids[0])) && !is_name(a.kids[0], "temp_global")) {
        if (!pure(a.kids[1])) return nullptr;
        within(a.kids[1]);
      } else if (simple(s, Kind::kExpression) && a.op == Op::kCall && !a.kids.empty() && a.kids[0].op == Op::kName) {
        for (std::size_t k = 1; k < a.kids.size(); ++k) {
          if (!pure(a.kids[k])) return nullptr;
          within(a.kids[k]);
        }
      } else {
        if (!pure(a)) return nullptr;
        within(a);
      }
    }
  } else if ((s.kind == Stmt::Kind::kIf || s.kind == Stmt::Kind::kSwitch) && s.block->condition) {
    // Its parts may read temp_global too, which Inform's code for the
    // condition sets as before: only the condition is looked into. In
    // `a && b` or `a || b`, b is worked out after a: only what comes before
    // the read must change nothing.
    Expr* c = &*s.block->condition;
    while ((c->op == Op::kAndThen || c->op == Op::kOrElse) && c->kids.size() == 2 && !pure(*c)) {
      int later = 0;
      scratch_read(c->kids[1], later);
      if (later != 0) return nullptr;
      c = &c->kids[0];
    }
    if (!pure(*c)) return nullptr;
    within(*c);
  }
  return found == 1 ? read : nullptr;
}

// `temp_global = o.p;` and then a statement that reads temp_global once:
// Inform's code for a property read in that statement (it reads the
// property into temp_global and pushes it from there): the statement with
// `o.p` in its place. temp_global takes the value as before.
bool property_through_scratch(std::vector<Stmt>& v, std::size_t k) {
  if (k + 1 >= v.size() || !simple(v[k], Kind::kExpression) || v[k].simple.args.size() != 1 ||
      !v[k].simple.scratch_property)
    return false;
  const Expr& e = v[k].simple.args[0];
  if (e.op != Op::kAssign || e.kids.size() != 2 || !is_name(e.kids[0], "temp_global")) return false;
  const Expr& value = e.kids[1];
  if ((value.op != Op::kProperty && value.op != Op::kPropertyAddress) || !pure(value)) return false;
  // `t = o.&p; if (t) @get_prop_len t -> t;` is o.#p (below).
  if (property_length(v[k], &v[k + 1])) return false;
  Expr* read = single_scratch_read(v[k + 1]);
  if (read == nullptr) return false;
  *read = value;
  std::vector<uint32_t> addresses = v[k].addresses;
  add(addresses, v[k + 1].addresses);
  v[k + 1].addresses = std::move(addresses);
  return true;
}

// The alternatives of `c`, a chain of tests of temp_global joined by
// `join` (x has a || x has b), into `kids` after their first: false where
// `c` is no such chain of `op`.
bool alternatives(const Expr& c, Op join, Op op, std::vector<Expr>& kids) {
  if (c.op == join && c.kids.size() == 2)
    return alternatives(c.kids[0], join, op, kids) && alternatives(c.kids[1], join, op, kids);
  if (c.op != op || c.kids.size() < 2 || !is_name(c.kids[0], "temp_global")) return false;
  for (std::size_t k = 1; k < c.kids.size(); ++k) {
    int found = 0;
    scratch_read(const_cast<Expr&>(c.kids[k]), found);
    if (found != 0) return false;
    kids.push_back(c.kids[k]);
  }
  return true;
}

// `temp_global = e;` (pulled from the stack) and then an if of tests of
// temp_global with alternatives: Inform's code for `e has a or b`, `e == 1
// or 2 or 3 or 4`, `e ofclass A or B`, `e hasnt a or b` (has neither) and
// the like, which it works e out for once: the if with that condition.
bool alternatives_through_scratch(std::vector<Stmt>& v, std::size_t k) {
  if (k + 1 >= v.size() || !simple(v[k], Kind::kExpression) || v[k].simple.args.size() != 1 || !v[k].simple.pulled)
    return false;
  const Expr& e = v[k].simple.args[0];
  if (e.op != Op::kAssign || e.kids.size() != 2 || !is_name(e.kids[0], "temp_global") || !pure(e.kids[1])) return false;
  Stmt& s = v[k + 1];
  if (s.kind != Stmt::Kind::kIf || !s.block->condition) return false;
  const Expr& c = *s.block->condition;
  if (c.op != Op::kAndThen && c.op != Op::kOrElse) return false;
  // The tests that hold on any alternative join with ||, the others with &&.
  static constexpr std::pair<Op, Op> kChains[] = {
      {Op::kOrElse, Op::kHas}, {Op::kOrElse, Op::kEq}, {Op::kOrElse, Op::kIn}, {Op::kOrElse, Op::kOfClass},
      {Op::kAndThen, Op::kHasnt}, {Op::kAndThen, Op::kNe}, {Op::kAndThen, Op::kNotin},
  };
  for (const auto& [join, op] : kChains) {
    std::vector<Expr> kids = {e.kids[1]};
    if (c.op != join || !alternatives(c, join, op, kids)) continue;
    s.block->condition = expr::node_of(op, std::move(kids));
    std::vector<uint32_t> addresses = std::move(v[k].addresses);
    add(addresses, s.addresses);
    s.addresses = std::move(addresses);
    return true;
  }
  return false;
}

// The rules over a list of statements, in place: `w` counts the statements
// kept so far, the last of them before the one looked at.
void simplify_list(std::vector<Stmt>& v, const Context& context) {
  const uint32_t last_object = context.last_object;
  std::size_t w = 0;
  auto keep = [&](Stmt& s) {
    if (&v[w] != &s) v[w] = std::move(s);
    ++w;
  };
  for (std::size_t k = 0; k < v.size(); ++k) {
    // children(o): the count's reader stands for the code that counts.
    if (children_count(v, k, context.targets)) k += 7;
    // A property read through temp_global: its reader stands for both.
    while (property_through_scratch(v, k)) ++k;
    // e has a or b, through temp_global.
    if (alternatives_through_scratch(v, k)) ++k;
    Stmt& s = v[k];
    // "...";  (with -x, not: Inform makes print_ret only of that)
    if (!context.exact && foldable_print(s) && k + 2 < v.size() && simple(v[k + 1], Kind::kNewLine) &&
        simple(v[k + 2], Kind::kRtrue)) {
      s.simple.kind = Kind::kPrintReturn;
      add(s.addresses, v[k + 1].addresses);
      add(s.addresses, v[k + 2].addresses);
      keep(s);
      k += 2;
      continue;
    }
    // t = o.&p; if (t) @get_prop_len t -> t;  is  t = o.#p;
    if (property_length(s, k + 1 < v.size() ? &v[k + 1] : nullptr)) {
      s.simple.args[0].kids[1].op = Op::kPropertyLength;
      add(s.addresses, v[k + 1].addresses);
      add(s.addresses, v[k + 1].block->body[0].addresses);
      add(s.addresses, v[k + 1].block->closing);
      // Through temp_global, into the statement that reads it, as o.p.
      if (k + 2 < v.size() && s.simple.scratch_property && is_name(s.simple.args[0].kids[0], "temp_global"))
        if (Expr* read = single_scratch_read(v[k + 2])) {
          *read = std::move(s.simple.args[0].kids[1]);
          std::vector<uint32_t> addresses = std::move(s.addresses);
          add(addresses, v[k + 2].addresses);
          v[k + 2].addresses = std::move(addresses);
          ++k;
          continue;
        }
      keep(s);
      ++k;
      continue;
    }
    // x = a; while (true) { ...; x++; if (x > b) break; }  with a <= b
    if (counted_loop(s, k + 1 < v.size() ? &v[k + 1] : nullptr)) {
      Stmt loop = Stmt::of(Stmt::Kind::kFor);
      Stmt& w = v[k + 1];
      std::vector<Stmt>& body = w.block->body;
      loop.addresses = std::move(s.addresses);
      add(loop.addresses, w.addresses);
      std::optional<Expr> bound;
      if (w.kind == Stmt::Kind::kWhile) {
        Stmt test = std::move(body.back());
        body.pop_back();
        bound = test.block->condition->kids[1];
        add(loop.addresses, test.addresses);
        add(loop.addresses, test.block->body[0].addresses);
        add(loop.addresses, test.block->closing);
      } else {
        bound = w.block->condition->kids[1];
      }
      Stmt step = std::move(body.back());
      body.pop_back();
      const Expr x = s.simple.args[0].kids[0];
      loop.block->init.push_back(std::move(s.simple.args[0]));
      loop.block->condition = expr::node(Op::kLe, x, std::move(*bound));
      loop.block->step.push_back(std::move(step.simple.args[0]));
      add(loop.addresses, step.addresses);
      loop.block->body = std::move(body);
      loop.block->closing = std::move(w.block->closing);
      if (every_object(loop, last_object)) object_loop(loop);
      keep(loop);
      ++k;
      continue;
    }
    // objectloop (x in o)
    const Expr *x = nullptr, *o = nullptr;
    if (first_child(s, &x, &o) && k + 1 < v.size() && plain_if(v[k + 1]) && v[k + 1].block->body.size() == 1 &&
        nonzero(*v[k + 1].block->condition, *x)) {
      Stmt& loop = v[k + 1].block->body[0];
      if (loop.kind == Stmt::Kind::kDoUntil && next_sibling(*loop.block->condition, *x) && loop.block->middle.empty()) {
        Stmt ol = Stmt::of(Stmt::Kind::kObjectLoop);
        ol.block->init.push_back(*x);
        ol.block->step.push_back(*o);
        ol.addresses = std::move(s.addresses);
        add(ol.addresses, v[k + 1].addresses);
        add(ol.addresses, loop.addresses);
        ol.block->body = std::move(loop.block->body);
        ol.block->closing = std::move(loop.block->closing);
        add(ol.block->closing, v[k + 1].block->closing);
        keep(ol);
        ++k;
        continue;
      }
    }
    // if (a) rtrue; if (b) rtrue;
    if (w > 0) {
      Stmt& prev = v[w - 1];
      const Stmt* mine = only_return(s);
      const Stmt* before = only_return(prev);
      const bool own = mine && before && (!mine->addresses.empty() || !before->addresses.empty());
      if (mine && before && mine->simple.kind == before->simple.kind && prev.block->closing.empty() &&
          joinable(*prev.block->condition, *s.block->condition) && !(context.exact && own)) {
        Block& p = *prev.block;
        p.condition = expr::or_else(std::move(*p.condition), std::move(*s.block->condition));
        add(prev.addresses, p.body[0].addresses);
        p.body[0].addresses.clear();
        add(prev.addresses, s.addresses);
        add(prev.addresses, s.block->body[0].addresses);
        p.closing = std::move(s.block->closing);
        continue;
      }
    }
    keep(s);
  }
  v.resize(w);
}

void simplify_one(Stmt& s, const Context& context) {
  if (!s.block) return;
  Block& b = *s.block;
  simplify_in_place(b.body, context);
  simplify_in_place(b.other, context);
  // if (c) ; else X -> if (~~c) X
  if (s.kind == Stmt::Kind::kIf && b.body.empty() && !b.other.empty()) {
    b.condition = expr::negate(std::move(*b.condition));
    b.body = std::move(b.other);
    b.other.clear();
    add(s.addresses, b.middle);
    b.middle.clear();
  }
  // if (a) { if (b) X } -> if (a && b) X
  while (plain_if(s) && b.body.size() == 1 && plain_if(b.body[0]) &&
         joinable(*b.condition, *b.body[0].block->condition)) {
    Stmt inner = std::move(b.body[0]);
    Block& in = *inner.block;
    b.condition = expr::and_then(std::move(*b.condition), std::move(*in.condition));
    add(s.addresses, inner.addresses);
    std::vector<uint32_t> closing = std::move(in.closing);
    add(closing, b.closing);
    b.closing = std::move(closing);
    b.body = std::move(in.body);
  }
}

void simplify_in_place(std::vector<Stmt>& stmts, const Context& context) {
  for (Stmt& s : stmts) simplify_one(s, context);
  simplify_list(stmts, context);
}

}  // namespace

std::vector<Stmt> simplify(std::vector<Stmt> stmts, uint32_t last_object, bool exact) {
  Context context{last_object, exact, {}};
  count_targets(stmts, context.targets);
  simplify_in_place(stmts, context);
  return stmts;
}

namespace {

// metaclass(x)'s values are the class objects Class, Object, Routine and
// String (1 to 4).
bool is_metaclass(const Expr& e) {
  return e.op == Op::kCall && !e.kids.empty() && is_name(e.kids[0], "metaclass");
}

void name_class_value(Expr& e) {
  static const char* const kClasses[] = {"Class", "Object", "Routine", "String"};
  if (e.op == Op::kNumber && e.value >= 1 && e.value <= 4) e = expr::name(kClasses[e.value - 1]);
}

void metaclass_values(Expr& e) {
  for (Expr& k : e.kids) metaclass_values(k);
  if ((e.op == Op::kEq || e.op == Op::kNe) && e.kids.size() >= 2 && is_metaclass(e.kids[0]))
    for (std::size_t k = 1; k < e.kids.size(); ++k) name_class_value(e.kids[k]);
}

}  // namespace

void metaclass_values(std::vector<Stmt>& stmts) {
  for (Stmt& s : stmts) {
    for (Expr& a : s.simple.args) metaclass_values(a);
    if (!s.block) continue;
    Block& b = *s.block;
    if (b.condition) metaclass_values(*b.condition);
    for (auto* list : {&b.init, &b.step})
      for (Expr& e : *list) metaclass_values(e);
    if (s.kind == Stmt::Kind::kSwitch && b.condition && is_metaclass(*b.condition))
      for (Block::Case& c : b.cases)
        for (auto& [first, last] : c.values) {
          name_class_value(first);
          if (last) name_class_value(*last);
        }
    metaclass_values(b.body);
    metaclass_values(b.other);
    for (Block::Case& c : b.cases) metaclass_values(c.body);
  }
}

}  // namespace quillmoth::structure
