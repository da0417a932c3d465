/*
 * Compares the printed Inform 6 text of expression trees built by hand with the text expected,
 * then checks the binding levels that the printer's choice of parentheses rests on. The trees hold
 * the grouping by their shape alone, so the parentheses in an expected text are the printer's own
 * work.
 */
#include "expr/print.h"

#include <gtest/gtest.h>

namespace quillmoth::expr {
namespace {

// Names and numbers are both leaves; the printer tells them apart by the first character. "-5"
// binds as a unary minus, and "$1234" is bracketed when it is called.
Expr L(const char* text) { return Expr{Op::kLeaf, text, {}}; }
// The text stays empty because the printer takes the operator's spelling from its own table. The
// braced list copies the operands, so a case can use the shared leaves again.
Expr B(Op op, Expr a, Expr b) { return Expr{op, "", {std::move(a), std::move(b)}}; }
Expr U(Op op, Expr a) { return Expr{op, "", {std::move(a)}}; }

TEST(ExprPrintTest, PrecedenceTable) {
  struct Case { const char* name; Expr e; const char* text; };
  const Expr a = L("a"), b = L("b"), c = L("c"), two = L("2");
  // Most cases follow from comparing levels. In a - (b - c) the right operand has the same level,
  // 5, as its parent and is bracketed, while the same operand on the left is not. Others need a
  // further rule: (~a) * 3 is bracketed because ~ at level 6 would take in the * of level 6, while
  // -a * 3 is not, as the minus binds at 8. Calls depend on the callee: a name stands bare, a
  // number or an entry is bracketed, and a property value goes through `indirect`. The slot of a
  // stack value is not printed.
  const Case cases[] = {
      {"* binds tighter than +", B(Op::kAdd, a, B(Op::kMul, b, two)), "a + b * 2"},
      {"+ under *", B(Op::kMul, B(Op::kAdd, a, b), two), "(a + b) * 2"},
      {"- groups from the left", B(Op::kSub, B(Op::kSub, a, b), c), "a - b - c"},
      {"- on the right", B(Op::kSub, a, B(Op::kSub, b, c)), "a - (b - c)"},
      {"index sum", B(Op::kWordEntry, L("t"), B(Op::kAdd, L("i"), L("1"))), "t-->(i + 1)"},
      {"entry plus one", B(Op::kAdd, B(Op::kWordEntry, L("t"), L("i")), L("1")), "t-->i + 1"},
      {"byte entry of entry", B(Op::kByteEntry, B(Op::kWordEntry, a, b), c), "a-->b->c"},
      {"&& and || share a level, left first", B(Op::kAndThen, B(Op::kOrElse, a, b), c), "(a || b) && c"},
      {"|| under && on the right", B(Op::kAndThen, a, B(Op::kOrElse, b, c)), "a && (b || c)"},
      {"&& under ||", B(Op::kOrElse, B(Op::kAndThen, a, b), c), "(a && b) || c"},
      {"|| chain", B(Op::kOrElse, B(Op::kOrElse, a, b), c), "a || b || c"},
      {"condition assigned", B(Op::kAssign, a, B(Op::kEq, b, c)), "a = (b == c)"},
      {"~~ assigned", B(Op::kAssign, a, U(Op::kLogicalNot, b)), "a = ~~b"},
      {"comparison under &&", B(Op::kAndThen, B(Op::kEq, a, b), B(Op::kNe, c, two)), "a == b && c ~= 2"},
      {"comparisons do not chain", B(Op::kEq, B(Op::kEq, a, b), c), "(a == b) == c"},
      {"~~ before &&", B(Op::kAndThen, U(Op::kLogicalNot, a), b), "(~~a) && b"},
      {"~~ after &&", B(Op::kAndThen, a, U(Op::kLogicalNot, b)), "a && ~~b"},
      {"~~ of a comparison", U(Op::kLogicalNot, B(Op::kEq, a, b)), "~~(a == b)"},
      {"~~ ending a left operand", B(Op::kOrElse, B(Op::kAndThen, a, U(Op::kLogicalNot, b)), c),
       "(a && ~~b) || c"},
      {"~ before *", B(Op::kMul, U(Op::kBitNot, a), L("3")), "(~a) * 3"},
      {"unary minus before *", B(Op::kMul, U(Op::kNegate, a), L("3")), "-a * 3"},
      {"negative number on the right", B(Op::kSub, a, L("-5")), "a - -5"},
      {"& under ==", B(Op::kEq, B(Op::kBitAnd, a, b), b), "(a & b) == b"},
      {"& under +", B(Op::kAdd, a, B(Op::kBitAnd, b, c)), "a + (b & c)"},
      {"& chain", B(Op::kBitAnd, B(Op::kBitAnd, a, b), c), "a & b & c"},
      {"alternatives", Expr{Op::kEq, "", {a, L("1"), L("2"), L("3")}}, "a == 1 or 2 or 3"},
      {"not one of", Expr{Op::kNe, "", {a, L("1"), B(Op::kAdd, b, L("1"))}}, "a ~= 1 or b + 1"},
      {"assignment", B(Op::kAssign, a, B(Op::kAdd, b, c)), "a = b + c"},
      {"assignment in a comparison", B(Op::kNe, B(Op::kAssign, a, Expr{Op::kFunction, "child", {b}}), L("0")),
       "(a = child(b)) ~= 0"},
      {"assignments group from the right", B(Op::kAssign, a, B(Op::kAssign, b, c)), "a = b = c"},
      {"pre-increment compared", B(Op::kGt, U(Op::kPreIncrement, a), b), "++a > b"},
      {"pre-decrement compared", B(Op::kLt, U(Op::kPreDecrement, a), b), "--a < b"},
      {"post-increment", U(Op::kPostIncrement, a), "a++"},
      {"property", B(Op::kProperty, L("o"), L("p")), "o.p"},
      {"property address", B(Op::kPropertyAddress, L("o"), L("p")), "o.&p"},
      {"property length", B(Op::kPropertyLength, L("o"), L("p")), "o.#p"},
      {"property of an entry", B(Op::kProperty, B(Op::kWordEntry, L("t"), L("i")), L("p")), "(t-->i).p"},
      {"has", B(Op::kHas, L("o"), L("light")), "o has light"},
      {"in", B(Op::kNotin, L("o"), L("box")), "o notin box"},
      {"call", Expr{Op::kCall, "", {L("rn_4f80"), a, B(Op::kAdd, b, c)}}, "rn_4f80(a, b + c)"},
      {"call through a local", Expr{Op::kCall, "", {L("local1"), L("6"), L("7")}}, "local1(6, 7)"},
      {"call through an entry", Expr{Op::kCall, "", {B(Op::kWordEntry, L("t"), L("i")), L("x")}},
       "(t-->i)(x)"},
      {"call through a property value", Expr{Op::kCall, "", {B(Op::kProperty, L("o"), L("p")), L("1")}},
       "indirect(o.p, 1)"},
      {"call through a number", Expr{Op::kCall, "", {L("$1234"), L("1")}}, "($1234)(1)"},
      {"call value in a sum", B(Op::kAdd, Expr{Op::kCall, "", {L("rn_914")}}, L("1")), "rn_914() + 1"},
      {"function", Expr{Op::kFunction, "parent", {B(Op::kAdd, a, b)}}, "parent(a + b)"},
      {"assignment as argument", Expr{Op::kCall, "", {L("f"), B(Op::kAssign, a, b)}}, "f((a = b))"},
      {"~~ of a call", U(Op::kLogicalNot, Expr{Op::kCall, "", {L("f")}}), "~~f()"},
      {"unary minus of a sum", U(Op::kNegate, B(Op::kAdd, a, b)), "-(a + b)"},
      {"stack", Expr{Op::kStack, "", {}, 3}, "sp"},
  };
  // A failed case does not stop the loop, and its name is shown with the two texts.
  for (const Case& k : cases) EXPECT_EQ(print(k.e), k.text) << k.name;
}

// `precedence` looks at the top node only, so the operands do not matter here.
TEST(ExprPrintTest, Levels) {
  EXPECT_EQ(precedence(L("a")), 13);
  // The leading minus lowers a leaf from 13 to 8.
  EXPECT_EQ(precedence(L("-1")), 8);
  // Below 2, the limit for arguments, which is why an assignment passed to a call gets its own
  // pair: f((a = b)).
  EXPECT_EQ(precedence(B(Op::kAssign, L("a"), L("b"))), 1);
  EXPECT_EQ(precedence(B(Op::kOrElse, L("a"), L("b"))), 2);
  // Level 3 is also how the printer recognizes a comparison, whose left operand is bracketed when
  // it is a comparison too.
  EXPECT_EQ(precedence(B(Op::kIn, L("a"), L("b"))), 3);
  // The same level as *, so the brackets in a + (b & c) cannot come from the levels: the printer
  // has a separate rule for & and |.
  EXPECT_EQ(precedence(B(Op::kBitOr, L("a"), L("b"))), 6);
  EXPECT_EQ(precedence(B(Op::kProperty, L("a"), L("b"))), 12);
}

}  // namespace
}  // namespace quillmoth::expr
