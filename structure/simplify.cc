#include "structure/simplify.h"

#include "expr/logic.h"

namespace quillmoth::structure {
namespace {

using expr::Expr;
using expr::Op;

void add(std::vector<uint32_t>& to, const std::vector<uint32_t>& from) { to.insert(to.end(), from.begin(), from.end()); }

bool simple(const Stmt& s, const char* format) { return s.kind == Stmt::Kind::kSimple && s.simple.format == format; }

bool literal(const Expr& e) { return e.op == Op::kLeaf && !e.text.empty() && e.text[0] == '"'; }

// A print that `"...";` can take the place of with new_line and rtrue: an
// inline print, or a print of a string literal too long for Inform to print
// inline (it compiles a longer "...", like print (string) "...", to
// print_paddr).
bool foldable_print(const Stmt& s) {
  if (s.kind != Stmt::Kind::kSimple || s.simple.args.size() != 1 || !literal(s.simple.args[0])) return false;
  constexpr std::size_t kLongestInline = 32;
  if (s.simple.format == "print %;") return true;
  return s.simple.format == "print (string) %;" && s.simple.args[0].text.size() > kLongestInline + 2;
}

bool plain_if(const Stmt& s) { return s.kind == Stmt::Kind::kIf && s.other.empty() && s.middle.empty(); }

// An if that only returns: its return statement.
const Stmt* only_return(const Stmt& s) {
  if (!plain_if(s) || s.body.size() != 1) return nullptr;
  const Stmt& r = s.body[0];
  return simple(r, "rtrue;") || simple(r, "rfalse;") ? &r : nullptr;
}

// The tests a condition joins with && and ||; joining stops at kLongest, so
// that a condition's tree stays shallow for the steps that walk it.
int tests(const Expr& e) {
  if (e.op == Op::kAndThen || e.op == Op::kOrElse) return tests(e.kids[0]) + tests(e.kids[1]);
  return 1;
}
constexpr int kLongest = 64;

bool joinable(const Expr& a, const Expr& b) { return tests(a) + tests(b) <= kLongest; }

bool zero(const Expr& e) { return e.op == Op::kLeaf && (e.text == "0" || e.text == "$0"); }

bool same_leaf(const Expr& a, const Expr& b) { return a.op == Op::kLeaf && b.op == Op::kLeaf && a.text == b.text; }

// `x = child(o);`: x and o.
bool first_child(const Stmt& s, const Expr** x, const Expr** o) {
  if (!simple(s, "%;") || s.simple.args.size() != 1) return false;
  const Expr& e = s.simple.args[0];
  if (e.op != Op::kAssign || e.kids.size() != 2 || e.kids[0].op != Op::kLeaf) return false;
  const Expr& c = e.kids[1];
  if (c.op != Op::kFunction || c.text != "child" || c.kids.size() != 1) return false;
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
  return s.op == Op::kFunction && s.text == "sibling" && s.kids.size() == 1 && same_leaf(s.kids[0], x);
}

// `x` or `x ~= 0`.
bool nonzero(const Expr& e, const Expr& x) {
  if (same_leaf(e, x)) return true;
  return e.op == Op::kNe && e.kids.size() == 2 && same_leaf(e.kids[0], x) && zero(e.kids[1]);
}

void simplify_in_place(std::vector<Stmt>& stmts);

// `t = o.&p;` followed by `if (t) @get_prop_len t -> t;`: Inform's code for
// t = o.#p, which is 0 when o has no property p.
bool property_length(const Stmt& s, const Stmt* next) {
  if (next == nullptr || !simple(s, "%;") || s.simple.args.size() != 1) return false;
  const Expr& e = s.simple.args[0];
  if (e.op != Op::kAssign || e.kids.size() != 2 || e.kids[0].op != Op::kLeaf) return false;
  if (e.kids[1].op != Op::kPropertyAddress) return false;
  const Expr& t = e.kids[0];
  if (!plain_if(*next) || next->body.size() != 1 || !same_leaf(*next->condition, t)) return false;
  const Stmt& len = next->body[0];
  return simple(len, "@get_prop_len % -> %;") && len.simple.args.size() == 2 && same_leaf(len.simple.args[0], t) &&
         same_leaf(len.simple.args[1], t);
}

// The rules over a list of statements, in place: `w` counts the statements
// kept so far, the last of them before the one looked at.
void simplify_list(std::vector<Stmt>& v) {
  std::size_t w = 0;
  auto keep = [&](Stmt& s) {
    if (&v[w] != &s) v[w] = std::move(s);
    ++w;
  };
  for (std::size_t k = 0; k < v.size(); ++k) {
    Stmt& s = v[k];
    // "...";
    if (foldable_print(s) && k + 2 < v.size() && simple(v[k + 1], "new_line;") && simple(v[k + 2], "rtrue;")) {
      s.simple.format = "%;";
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
      add(s.addresses, v[k + 1].body[0].addresses);
      add(s.addresses, v[k + 1].closing);
      keep(s);
      ++k;
      continue;
    }
    // objectloop (x in o)
    const Expr *x = nullptr, *o = nullptr;
    if (first_child(s, &x, &o) && k + 1 < v.size() && plain_if(v[k + 1]) && v[k + 1].body.size() == 1 &&
        nonzero(*v[k + 1].condition, *x)) {
      Stmt& loop = v[k + 1].body[0];
      if (loop.kind == Stmt::Kind::kDoUntil && next_sibling(*loop.condition, *x) && loop.middle.empty()) {
        Stmt ol;
        ol.kind = Stmt::Kind::kObjectLoop;
        ol.init.push_back(*x);
        ol.step.push_back(*o);
        ol.addresses = std::move(s.addresses);
        add(ol.addresses, v[k + 1].addresses);
        add(ol.addresses, loop.addresses);
        ol.body = std::move(loop.body);
        ol.closing = std::move(loop.closing);
        add(ol.closing, v[k + 1].closing);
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
      if (mine && before && mine->simple.format == before->simple.format && prev.closing.empty() &&
          joinable(*prev.condition, *s.condition)) {
        prev.condition = expr::or_else(std::move(*prev.condition), std::move(*s.condition));
        add(prev.addresses, prev.body[0].addresses);
        prev.body[0].addresses.clear();
        add(prev.addresses, s.addresses);
        add(prev.addresses, s.body[0].addresses);
        prev.closing = std::move(s.closing);
        continue;
      }
    }
    keep(s);
  }
  v.resize(w);
}

void simplify_one(Stmt& s) {
  simplify_in_place(s.body);
  simplify_in_place(s.other);
  // if (c) ; else X -> if (~~c) X
  if (s.kind == Stmt::Kind::kIf && s.body.empty() && !s.other.empty()) {
    s.condition = expr::negate(std::move(*s.condition));
    s.body = std::move(s.other);
    s.other.clear();
    add(s.addresses, s.middle);
    s.middle.clear();
  }
  // if (a) { if (b) X } -> if (a && b) X
  while (plain_if(s) && s.body.size() == 1 && plain_if(s.body[0]) &&
         joinable(*s.condition, *s.body[0].condition)) {
    Stmt inner = std::move(s.body[0]);
    s.condition = expr::and_then(std::move(*s.condition), std::move(*inner.condition));
    add(s.addresses, inner.addresses);
    std::vector<uint32_t> closing = std::move(inner.closing);
    add(closing, s.closing);
    s.closing = std::move(closing);
    s.body = std::move(inner.body);
  }
}

void simplify_in_place(std::vector<Stmt>& stmts) {
  for (Stmt& s : stmts) simplify_one(s);
  simplify_list(stmts);
}

}  // namespace

std::vector<Stmt> simplify(std::vector<Stmt> stmts) {
  simplify_in_place(stmts);
  return stmts;
}

}  // namespace quillmoth::structure
