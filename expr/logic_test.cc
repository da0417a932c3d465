/*
 * Checks negation and the left grouping of chains by comparing printed text, which makes the
 * expected trees easy to read but also makes these tests depend on the printer's bracketing.
 */
#include "expr/logic.h"

#include <gtest/gtest.h>

#include "expr/print.h"

namespace quillmoth::expr {
namespace {

Expr L(const char* t) { return name(t); }
Expr N(uint32_t v) { return number(v); }
Expr B(Op op, Expr a, Expr b) { return node(op, std::move(a), std::move(b)); }

TEST(LogicTest, Negations) {
  struct Case { Expr e; const char* negated; };
  const Case cases[] = {
      {B(Op::kEq, L("a"), L("b")), "a ~= b"},
      {node(Op::kEq, L("x"), N(1), N(2), N(3)), "x ~= 1 or 2 or 3"},
      {B(Op::kLt, L("a"), L("b")), "a >= b"},
      {B(Op::kGt, node(Op::kPreIncrement, L("x")), L("y")), "++x <= y"},
      {B(Op::kHas, L("o"), L("light")), "o hasnt light"},
      {B(Op::kNotin, L("o"), L("box")), "o in box"},
      {node(Op::kLogicalNot, L("x")), "x"},
      {L("x"), "~~x"},
      {node(Op::kCall, L("f")), "~~f()"},
      {and_then(B(Op::kEq, L("a"), N(1)), node(Op::kLogicalNot, L("b"))), "a ~= 1 || b"},
      {or_else(L("a"), B(Op::kHas, L("o"), L("p"))), "(~~a) && o hasnt p"},
  };
  // negate takes its argument by value, so the row's tree is copied and can still be printed in
  // the failure message.
  for (const Case& c : cases) EXPECT_EQ(print(negate(c.e), Format{true}), c.negated) << print(c.e);
}

TEST(LogicTest, ChainsGroupFromTheLeft) {
  Expr abc = or_else(L("a"), or_else(L("b"), L("c")));
  // Splicing must leave the inner `||` as the left kid; a chain grouped from the right would have
  // the plain name `a` there.
  EXPECT_EQ(abc.kids[0].op, Op::kOrElse);
  EXPECT_EQ(print(abc), "a || b || c");
  // The `c || d` part is not spliced, because its operator differs from the `&&` around it.
  EXPECT_EQ(print(and_then(L("a"), and_then(L("b"), or_else(L("c"), L("d"))))), "a && b && (c || d)");
}

}  // namespace
}  // namespace quillmoth::expr
