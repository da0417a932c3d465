#include "structure/switches.h"

#include <optional>

namespace quillmoth::structure {

namespace {

using expr::Expr;
using expr::Op;
using Kind = lift::Simple::Kind;

constexpr const char* kScratch = "temp_global";
constexpr std::size_t kFewestCases = 2;
// The most statements a default takes from the end of a list.
constexpr std::size_t kMostDefault = 8;

bool scratch(const Expr& e) { return e.op == Op::kName && e.text == kScratch; }

bool mentions(const Expr& e) {
  if (scratch(e)) return true;
  for (const Expr& k : e.kids)
    if (mentions(k)) return true;
  return false;
}

bool mentions(const std::vector<Stmt>& stmts);

bool mentions(const Stmt& s) {
  for (const Expr& a : s.simple.args)
    if (mentions(a)) return true;
  if (!s.block) return false;
  const Block& b = *s.block;
  if (b.condition && mentions(*b.condition)) return true;
  for (const auto* list : {&b.init, &b.step})
    for (const Expr& e : *list)
      if (mentions(e)) return true;
  for (const Block::Case& c : b.cases) {
    for (const auto& [first, last] : c.values)
      if (mentions(first) || (last && mentions(*last))) return true;
    if (mentions(c.body)) return true;
  }
  return mentions(b.body) || mentions(b.other);
}

bool mentions(const std::vector<Stmt>& stmts) {
  for (const Stmt& s : stmts)
    if (mentions(s)) return true;
  return false;
}

// A break that would leave the switch instead of the loop around it: one
// not inside a loop of its own.
bool breaks(const std::vector<Stmt>& stmts) { return outside_inner_loops(stmts, Stmt::Kind::kBreak); }
bool breaks(const Stmt& s) { return outside_inner_loops(s, Stmt::Kind::kBreak); }

bool has_label(const Stmt& s) {
  if (s.kind == Stmt::Kind::kLabel) return true;
  if (!s.block) return false;
  for (const auto* list : {&s.block->body, &s.block->other})
    for (const Stmt& k : *list)
      if (has_label(k)) return true;
  for (const Block::Case& c : s.block->cases)
    for (const Stmt& k : c.body)
      if (has_label(k)) return true;
  return false;
}

// A case's statements: they neither read temp_global nor break, and do not
// end with a label (Inform reads the next case's value as the statement
// the label stands before).
bool fit(const std::vector<Stmt>& body) {
  return !mentions(body) && !breaks(body) && (body.empty() || body.back().kind != Stmt::Kind::kLabel);
}

// `temp_global = v;` with a value that does not read temp_global: the value.
const Expr* switched(const Stmt& s) {
  if (s.kind != Stmt::Kind::kSimple || s.simple.kind != Kind::kExpression || s.simple.args.size() != 1) return nullptr;
  const Expr& e = s.simple.args[0];
  if (e.op != Op::kAssign || e.kids.size() != 2 || !scratch(e.kids[0]) || mentions(e.kids[1])) return nullptr;
  return &e.kids[1];
}

// A value a case can name: a constant.
bool constant(const Expr& e) {
  return e.op == Op::kNumber || e.op == Op::kCharacter || e.op == Op::kDictionaryWord;
}

// The values of a case that `condition` tests temp_global for, in its
// order; false when it tests anything else.
bool case_values(const Expr& c, Block::Case& into) {
  if (c.op == Op::kEq && c.kids.size() >= 2 && scratch(c.kids[0])) {
    for (std::size_t i = 1; i < c.kids.size(); ++i) {
      if (!constant(c.kids[i])) return false;
      into.values.emplace_back(c.kids[i], std::nullopt);
    }
    return true;
  }
  if (c.op == Op::kAndThen && c.kids.size() == 2) {
    const Expr& a = c.kids[0];
    const Expr& b = c.kids[1];
    if (a.op == Op::kGe && b.op == Op::kLe && a.kids.size() == 2 && b.kids.size() == 2 && scratch(a.kids[0]) &&
        scratch(b.kids[0]) && a.kids[1].op == Op::kNumber && b.kids[1].op == Op::kNumber) {
      into.values.emplace_back(a.kids[1], b.kids[1]);
      return true;
    }
    return false;
  }
  if (c.op == Op::kOrElse) {
    for (const Expr& k : c.kids)
      if (!case_values(k, into)) return false;
    return !c.kids.empty();
  }
  return false;
}

// An if whose condition tests temp_global only; its case values into `c`.
bool case_if(const Stmt& s, Block::Case& c) {
  return s.kind == Stmt::Kind::kIf && s.block->condition && case_values(*s.block->condition, c);
}

// The statements end by leaving the routine.
bool leaves(const std::vector<Stmt>& body) {
  if (body.empty() || body.back().kind != Stmt::Kind::kSimple) return false;
  switch (body.back().simple.kind) {
    case Kind::kReturn:
    case Kind::kRtrue:
    case Kind::kRfalse:
    case Kind::kPrintReturn:
    case Kind::kQuit:
      return true;
    default:
      return false;
  }
}

// Nothing from `from` on reads temp_global before a statement gives it a
// value of its own.
bool unread_after(const std::vector<Stmt>& v, std::size_t from) {
  for (std::size_t i = from; i < v.size(); ++i) {
    if (switched(v[i])) return true;
    if (mentions(v[i])) return false;
  }
  return true;
}

void add(std::vector<uint32_t>& to, const std::vector<uint32_t>& from) { to.insert(to.end(), from.begin(), from.end()); }

void switches_in(std::vector<Stmt>& v);

void switches_in(Stmt& s) {
  if (!s.block) return;
  switches_in(s.block->body);
  switches_in(s.block->other);
  for (Block::Case& c : s.block->cases) switches_in(c.body);
}

// Whether v[k] (the assignment) and the statements after it make a switch:
// how many statements it takes, or nothing. Only reads them.
// An if of a case with an else: the compiler's code for a case that does
// not leave the routine, whose else holds the cases after it.
bool chained(const Stmt& s) {
  Block::Case probe;
  return case_if(s, probe) && (!s.block->other.empty() || !s.block->middle.empty());
}

// An if of a case without an else that leaves the routine: the compiler
// writes no jump to the switch's end after such a case.
bool leaving_case(const Stmt& s) {
  Block::Case probe;
  return case_if(s, probe) && s.block->other.empty() && s.block->middle.empty() && leaves(s.block->body);
}

// `if (temp_global ~= v) { ... }` without an else: the compiler's code for
// a case that does nothing (it jumps to the switch's end), the cases after
// it in its body. Its values into `c`.
bool empty_case(const Stmt& s, Block::Case& c) {
  if (s.kind != Stmt::Kind::kIf || !s.block->other.empty() || !s.block->middle.empty() || !s.block->condition)
    return false;
  const Expr& n = *s.block->condition;
  if (n.op != Op::kNe || n.kids.size() < 2 || !scratch(n.kids[0])) return false;
  for (std::size_t i = 1; i < n.kids.size(); ++i) {
    if (!constant(n.kids[i])) return false;
    c.values.emplace_back(n.kids[i], std::nullopt);
  }
  return true;
}

// Statements the default of a switch can take: the last ones of a list,
// without labels, neither reading temp_global nor breaking.
bool default_fit(const std::vector<Stmt>& v, std::size_t from) {
  for (std::size_t i = from; i < v.size(); ++i)
    if (has_label(v[i]) || mentions(v[i]) || breaks(v[i])) return false;
  return true;
}

// The cases of a switch from v[from] on: ifs of cases that leave the
// routine, then either an if of a case whose else holds the rest of the
// switch in the same shape (the last statement of the list, or of the
// switch), or the default: the rest of the list (at the top, `v` being the
// list the switch stands in, at most kMostDefault statements). How many
// statements of `v` it takes and how many cases, or nothing.
struct Shape {
  std::size_t used = 0;
  std::size_t cases = 0;
};
std::optional<Shape> cases_from(const std::vector<Stmt>& v, std::size_t from, bool top) {
  Shape shape;
  std::size_t i = from;
  for (; i < v.size() && leaving_case(v[i]); ++i) {
    if (!fit(v[i].block->body)) return std::nullopt;
    ++shape.cases;
  }
  if (i < v.size() && chained(v[i])) {
    const Block& b = *v[i].block;
    if (b.body.empty() || !fit(b.body) || (!top && i + 1 != v.size())) return std::nullopt;
    auto rest = cases_from(b.other, 0, false);
    if (!rest) return std::nullopt;
    shape.cases += 1 + rest->cases;
    shape.used = i + 1 - from;
    return shape;
  }
  Block::Case nothing;
  if (i < v.size() && empty_case(v[i], nothing) && (top || i + 1 == v.size())) {
    auto rest = cases_from(v[i].block->body, 0, false);
    if (!rest) return std::nullopt;
    shape.cases += 1 + rest->cases;
    shape.used = i + 1 - from;
    return shape;
  }
  // The last case may be an if of a case without an else that goes on.
  Block::Case probe;
  if (i < v.size() && case_if(v[i], probe) && !chained(v[i]) && (top || i + 1 == v.size())) {
    if (v[i].block->body.empty() || !fit(v[i].block->body)) return std::nullopt;
    ++shape.cases;
    shape.used = i + 1 - from;
    return shape;
  }
  if (i < v.size() && (!top || v.size() - i <= kMostDefault) && default_fit(v, i)) i = v.size();
  if (!top && i != v.size()) return std::nullopt;
  shape.used = i - from;
  return shape;
}

// Whether v[k] (the assignment) and the statements after it make a switch:
// how many statements it takes, or nothing. Only reads them.
std::optional<std::size_t> switch_shape(const std::vector<Stmt>& v, std::size_t k) {
  if (switched(v[k]) == nullptr || k + 1 >= v.size()) return std::nullopt;
  Block::Case probe;
  if (!case_if(v[k + 1], probe) && !empty_case(v[k + 1], probe)) return std::nullopt;
  auto shape = cases_from(v, k + 1, true);
  // A value pulled into temp_global is a switch's even with one case:
  // Inform's code for an assignment stores it there at once.
  const std::size_t fewest = v[k].simple.pulled ? 1 : kFewestCases;
  if (!shape || shape->cases < fewest || !unread_after(v, k + 1 + shape->used)) return std::nullopt;
  return 1 + shape->used;
}

// The cases of the statements from v[from] on (`used` of them, or to the
// end of the list) into the switch `sw`, as cases_from found them.
void take_cases(std::vector<Stmt>& v, std::size_t from, std::size_t end, Stmt& sw) {
  Block& b = *sw.block;
  for (std::size_t i = from; i < end; ++i) {
    Stmt& s = v[i];
    Block::Case c;
    if (empty_case(s, c)) {
      add(sw.addresses, s.addresses);
      add(b.closing, s.block->closing);
      b.cases.push_back(std::move(c));
      std::vector<Stmt> rest = std::move(s.block->body);
      take_cases(rest, 0, rest.size(), sw);
      return;
    }
    if (case_if(s, c)) {
      const bool rest_follows = chained(s);  // in its else
      Block& sb = *s.block;
      add(sw.addresses, s.addresses);
      add(sw.addresses, sb.middle);
      add(b.closing, sb.closing);
      c.body = std::move(sb.body);
      b.cases.push_back(std::move(c));
      if (rest_follows) {
        std::vector<Stmt> rest = std::move(sb.other);
        take_cases(rest, 0, rest.size(), sw);
        return;
      }
      continue;
    }
    b.other.push_back(std::move(s));  // the default: the statements that end the list
  }
}

// The switch of the `used` statements from v[k] on, which switch_shape
// found to make one; they are taken from `v`.
Stmt build_switch(std::vector<Stmt>& v, std::size_t k, std::size_t used) {
  Stmt sw = Stmt::of(Stmt::Kind::kSwitch);
  sw.block->condition = *switched(v[k]);
  sw.addresses = v[k].addresses;
  take_cases(v, k + 1, k + used, sw);
  return sw;
}

void switches_in(std::vector<Stmt>& v) {
  for (Stmt& s : v) switches_in(s);
  std::vector<Stmt> out;
  out.reserve(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (auto used = switch_shape(v, k)) {
      out.push_back(build_switch(v, k, *used));
      k += *used - 1;
      continue;
    }
    out.push_back(std::move(v[k]));
  }
  v = std::move(out);
}

}  // namespace

std::vector<Stmt> switches(std::vector<Stmt> stmts) {
  switches_in(stmts);
  return stmts;
}

}  // namespace quillmoth::structure
