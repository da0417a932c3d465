#include "expr/print.h"

#include <array>
#include <climits>
#include <cstddef>

#include "expr/literals.h"

namespace quillmoth::expr {
namespace {

constexpr int kAtom = 13;

enum class Shape { kAtom, kBinary, kPrefix, kPostfix, kCall, kFunction, kMessage };

struct OpInfo {
  int level;
  Shape shape;
  const char* text;  ///< the operator as written, blanks included
};

constexpr OpInfo info_of(Op op) {
  switch (op) {
    case Op::kNumber:
    case Op::kString:
    case Op::kDictionaryWord:
    case Op::kCharacter:
    case Op::kName:
    case Op::kLocal:
    case Op::kStack:
    case Op::kVerbatim: return {kAtom, Shape::kAtom, ""};
    case Op::kCall: return {11, Shape::kCall, ""};
    case Op::kMessage: return {11, Shape::kMessage, "."};
    case Op::kParent: return {kAtom, Shape::kFunction, "parent"};
    case Op::kChild: return {kAtom, Shape::kFunction, "child"};
    case Op::kSibling: return {kAtom, Shape::kFunction, "sibling"};
    case Op::kRandom: return {kAtom, Shape::kFunction, "random"};
    case Op::kChildren: return {kAtom, Shape::kFunction, "children"};
    case Op::kAssign: return {1, Shape::kBinary, " = "};
    case Op::kAndThen: return {2, Shape::kBinary, " && "};
    case Op::kOrElse: return {2, Shape::kBinary, " || "};
    case Op::kLogicalNot: return {2, Shape::kPrefix, "~~"};
    case Op::kEq: return {3, Shape::kBinary, " == "};
    case Op::kNe: return {3, Shape::kBinary, " ~= "};
    case Op::kLt: return {3, Shape::kBinary, " < "};
    case Op::kLe: return {3, Shape::kBinary, " <= "};
    case Op::kGt: return {3, Shape::kBinary, " > "};
    case Op::kGe: return {3, Shape::kBinary, " >= "};
    case Op::kHas: return {3, Shape::kBinary, " has "};
    case Op::kHasnt: return {3, Shape::kBinary, " hasnt "};
    case Op::kIn: return {3, Shape::kBinary, " in "};
    case Op::kNotin: return {3, Shape::kBinary, " notin "};
    case Op::kOfClass: return {3, Shape::kBinary, " ofclass "};
    case Op::kProvides: return {3, Shape::kBinary, " provides "};
    case Op::kAdd: return {5, Shape::kBinary, " + "};
    case Op::kSub: return {5, Shape::kBinary, " - "};
    case Op::kMul: return {6, Shape::kBinary, " * "};
    case Op::kDiv: return {6, Shape::kBinary, " / "};
    case Op::kMod: return {6, Shape::kBinary, " % "};
    case Op::kBitAnd: return {6, Shape::kBinary, " & "};
    case Op::kBitOr: return {6, Shape::kBinary, " | "};
    case Op::kBitNot: return {6, Shape::kPrefix, "~"};
    case Op::kNegate: return {8, Shape::kPrefix, "-"};
    case Op::kWordEntry: return {7, Shape::kBinary, "-->"};
    case Op::kByteEntry: return {7, Shape::kBinary, "->"};
    case Op::kPreIncrement: return {9, Shape::kPrefix, "++"};
    case Op::kPreDecrement: return {9, Shape::kPrefix, "--"};
    case Op::kPostIncrement: return {9, Shape::kPostfix, "++"};
    case Op::kPostDecrement: return {9, Shape::kPostfix, "--"};
    case Op::kPropertyAddress: return {10, Shape::kBinary, ".&"};
    case Op::kPropertyLength: return {10, Shape::kBinary, ".#"};
    case Op::kProperty: return {12, Shape::kBinary, "."};
  }
  return {kAtom, Shape::kAtom, ""};
}

// The printer asks for an operator's facts several times for each node: they
// are read from a table made when the program is compiled, by operator.
constexpr std::size_t kOps = static_cast<std::size_t>(Op::kProperty) + 1;  // kProperty is the last
constexpr std::array<OpInfo, kOps> kInfo = [] {
  std::array<OpInfo, kOps> table{};
  for (std::size_t k = 0; k < kOps; ++k) table[k] = info_of(static_cast<Op>(k));
  return table;
}();

OpInfo info(Op op) {
  const auto k = static_cast<std::size_t>(op);
  return k < kOps ? kInfo[k] : OpInfo{kAtom, Shape::kAtom, ""};
}

// A number written with a minus sign: a signed one in decimal, or a word of
// the listing that begins with one.
bool negative_number(const Expr& e, Format f) {
  if (e.op == Op::kNumber) return f.decimal && e.is_signed && e.value >= 0x8000;
  return e.op == Op::kVerbatim && !e.text.empty() && e.text[0] == '-';
}

// The text of a leaf.
void leaf_to(std::string& out, const Expr& e, Format f) {
  switch (e.op) {
    case Op::kNumber: out += number_literal(e.value, f.decimal, e.is_signed); return;
    case Op::kString: out += string_literal(e.text); return;
    case Op::kDictionaryWord:
      if (auto word = dictionary_literal(e.text)) {
        out += *word;
      } else {
        out += string_literal(e.text);
      }
      return;
    case Op::kCharacter:
      if (auto c = character_literal(e.value)) {
        out += *c;
      } else {
        out += number_literal(e.value, f.decimal);
      }
      return;
    case Op::kLocal:
      out += "local";
      out += std::to_string(e.value);
      return;
    case Op::kStack: out += "sp"; return;
    default: out += e.text; return;
  }
}

bool bitwise(Op op) { return op == Op::kBitAnd || op == Op::kBitOr; }

bool comparison(Op op) { return info(op).level == 3; }

bool logical(Op op) { return op == Op::kAndThen || op == Op::kOrElse; }

// A mixed chain of && and || is bracketed although Inform needs it only on
// the right: `(a || b) && c`, which Inform also reads as `a || b && c`.
bool mixed(Op kid, Op parent) { return logical(kid) && logical(parent) && kid != parent; }

// The lowest level of a prefix operator that ends the text of `e` when `e` is
// written without parentheses around it: such an operator takes in whatever
// follows `e` at its level or above, so `e` needs parentheses before an
// operator of that level or above (`(~~a) && b`, `(~x) * 3`).
int open_end(const Expr& e, Format f) {
  if (negative_number(e, f)) return 8;
  OpInfo i = info(e.op);
  if (i.shape == Shape::kPrefix) {
    if (e.kids.empty()) return i.level;
    return std::min(i.level, open_end(e.kids[0], f));
  }
  if (i.shape == Shape::kBinary && e.kids.size() >= 2) return open_end(e.kids.back(), f);
  return INT_MAX;
}

// A callee Inform reads as a routine's name without brackets: not a number.
bool bare_callee(const Expr& callee, Format f) {
  if (callee.op == Op::kNumber) return false;
  if (callee.op == Op::kCharacter) return character_literal(callee.value).has_value();
  if (callee.op != Op::kVerbatim) return callee.is_leaf();
  const std::string& t = callee.text;
  return !t.empty() && !(t[0] >= '0' && t[0] <= '9') && t[0] != '$' && !negative_number(callee, f);
}

struct Printer {
  std::string& out;
  Format format;

  int precedence(const Expr& e) const { return expr::precedence(e, format); }
  bool prefix(const Expr& e) const { return negative_number(e, format) || info(e.op).shape == Shape::kPrefix; }
  int open_end(const Expr& e) const { return expr::open_end(e, format); }

  // `minus_after`: a binary minus follows what is written. Inform reads a
  // minus right after a postfix ++ or -- as a unary one (`x-- - y` does not
  // compile), so that postfix operator is bracketed where it stands:
  // `(x--) - y`, `~(x++) - y`.
  void wrapped(const Expr& e, bool parens, bool minus_after = false) {
    if (parens) out += '(';
    write(e, minus_after && !parens);
    if (parens) out += ')';
  }

  // The left operand of a binary operator of level `level`.
  void left(const Expr& kid, int level, bool strict, Op parent) {
    bool parens = precedence(kid) < level || (strict && precedence(kid) == level) ||
                  open_end(kid) <= level || (bitwise(kid.op) && kid.op != parent) || mixed(kid.op, parent);
    wrapped(kid, parens, parent == Op::kSub);
  }

  // The right operand of a binary operator of level `level`.
  void right(const Expr& kid, int level, Op parent, bool minus_after) {
    bool parens;
    if (prefix(kid)) {
      parens = precedence(kid) < level;
    } else {
      parens = precedence(kid) <= level || (bitwise(kid.op) && kid.op != parent);
    }
    // A condition assigned is bracketed: x = (a == b).
    if (parent == Op::kAssign) parens = precedence(kid) < level || (precedence(kid) >= 2 && precedence(kid) <= 3 && !prefix(kid));
    wrapped(kid, parens, minus_after);
  }

  void write(const Expr& e, bool minus_after = false) {
    OpInfo i = info(e.op);
    switch (i.shape) {
      case Shape::kAtom:
        leaf_to(out, e, format);
        return;
      case Shape::kFunction:
        out += i.text;
        arguments(e.kids, 0);
        return;
      case Shape::kMessage: {
        if (e.kids.size() < 2) return;
        // A number before the dot is bracketed, as is anything looser than
        // the dot: ($18).p(), (a + b).p().
        const Expr& o = e.kids[0];
        wrapped(o, precedence(o) < 12 || prefix(o) || o.op == Op::kNumber);
        out += '.';
        const Expr& p = e.kids[1];
        wrapped(p, !p.is_leaf() || p.op == Op::kStack);
        arguments(e.kids, 2);
        return;
      }
      case Shape::kCall: {
        if (e.kids.empty()) return;
        const Expr& callee = e.kids[0];
        // Inform reads (o.p)(a) as a message sent to o, through a routine
        // of its run-time support; indirect calls the property's value.
        if (callee.op == Op::kProperty) {
          out += "indirect";
          arguments(e.kids, 0);
          return;
        }
        wrapped(callee, !bare_callee(callee, format) && callee.op != Op::kStack);
        arguments(e.kids, 1);
        return;
      }
      case Shape::kPrefix:
        out += i.text;
        if (!e.kids.empty()) {
          const Expr& kid = e.kids[0];
          // Readers take `~~a == b` for (~~a) == b; Inform reads ~~(a == b).
          // The operand is bracketed unless it is a single term.
          wrapped(kid, precedence(kid) < 9 || prefix(kid), minus_after);
        }
        return;
      case Shape::kPostfix:
        if (minus_after) out += '(';
        if (!e.kids.empty()) wrapped(e.kids[0], precedence(e.kids[0]) < kAtom);
        out += i.text;
        if (minus_after) out += ')';
        return;
      case Shape::kBinary:
        binary(e, i, minus_after);
        return;
    }
  }

  void binary(const Expr& e, const OpInfo& i, bool minus_after) {
    if (e.kids.empty()) return;
    if (e.kids.size() == 1) {
      write(e.kids[0], minus_after);
      return;
    }
    bool chain = comparison(e.op);  // comparisons do not chain
    if (e.op == Op::kAssign) {
      left(e.kids[0], i.level, true, e.op);
    } else {
      left(e.kids[0], i.level, chain, e.op);
    }
    out += i.text;
    const std::size_t last = e.kids.size() - 1;
    right(e.kids[1], i.level, e.op, minus_after && last == 1);
    // Alternatives: x == a or b or c.
    for (std::size_t k = 2; k < e.kids.size(); ++k) {
      out += " or ";
      right(e.kids[k], 4, e.op, minus_after && k == last);
    }
  }

  void arguments(const std::vector<Expr>& kids, std::size_t from) {
    out += '(';
    for (std::size_t k = from; k < kids.size(); ++k) {
      if (k > from) out += ", ";
      wrapped(kids[k], precedence(kids[k]) < 2);
    }
    out += ')';
  }
};

}  // namespace

int precedence(const Expr& e, Format format) {
  if (negative_number(e, format)) return 8;
  return info(e.op).level;
}

std::string print(const Expr& e, Format format) {
  std::string out;
  print_to(out, e, format);
  return out;
}

void print_to(std::string& out, const Expr& e, Format format) {
  Printer p{out, format};
  p.write(e);
}

}  // namespace quillmoth::expr
