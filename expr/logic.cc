/*
 * Builds and rewrites conditions as expression trees, taking operands by value and moving them
 * into the result. Negation pushes itself down through `&&` and `||`, then rejoins the halves with
 * the same two joining functions callers use, so a negated chain comes out grouped from the left
 * as well.
 */
#include "expr/logic.h"

namespace quillmoth::expr {

Expr negate(Expr e) {
  // Only the operator changes and the kids stay: `x == 1 or 2` becomes `x ~= 1 or 2`, which holds
  // when x is neither.
  auto flip = [&](Op to) {
    e.op = to;
    return std::move(e);
  };
  switch (e.op) {
    case Op::kLogicalNot:
      // The result matches as a test, not as a number: negating `~~x` with x at 5 gives 5, not 1.
      if (!e.kids.empty()) return std::move(e.kids[0]);
      break;
    case Op::kEq: return flip(Op::kNe);
    case Op::kNe: return flip(Op::kEq);
    case Op::kLt: return flip(Op::kGe);
    case Op::kGe: return flip(Op::kLt);
    case Op::kGt: return flip(Op::kLe);
    case Op::kLe: return flip(Op::kGt);
    case Op::kHas: return flip(Op::kHasnt);
    case Op::kHasnt: return flip(Op::kHas);
    case Op::kIn: return flip(Op::kNotin);
    case Op::kNotin: return flip(Op::kIn);
    case Op::kAndThen:
    case Op::kOrElse:
      if (e.kids.size() == 2) {
        Expr a = negate(std::move(e.kids[0]));
        Expr b = negate(std::move(e.kids[1]));
        // Moving the kids out left `e.op` untouched, so it can still choose the opposite joiner
        // here.
        return e.op == Op::kAndThen ? or_else(std::move(a), std::move(b)) : and_then(std::move(a), std::move(b));
      }
      break;
    default:
      break;
  }
  return node(Op::kLogicalNot, std::move(e));
}

Expr truth_value(Expr e) {
  switch (e.op) {
    case Op::kAndThen: case Op::kOrElse: case Op::kLogicalNot:
    case Op::kEq: case Op::kNe: case Op::kLt: case Op::kLe: case Op::kGt: case Op::kGe:
    case Op::kHas: case Op::kHasnt: case Op::kIn: case Op::kNotin: case Op::kOfClass: case Op::kProvides:
      return e;
    default:
      return node(Op::kNe, std::move(e), number(0));
  }
}

namespace {

// a op (b op c) is (a op b) op c for && and for ||; the printer needs no
// parentheses for the left-grouped form.
Expr chain(Op op, Expr a, Expr b) {
  // Both halves of `b` go through chain again, since either may be a chain itself: a && ((b && c)
  // && d) becomes ((a && b) && c) && d. The operands keep their order, so short-circuit evaluation
  // still meets them in the same sequence.
  if (b.op == op && b.kids.size() == 2) {
    Expr left = chain(op, std::move(a), std::move(b.kids[0]));
    return chain(op, std::move(left), std::move(b.kids[1]));
  }
  return node(op, std::move(a), std::move(b));
}

}  // namespace

Expr and_then(Expr a, Expr b) { return chain(Op::kAndThen, std::move(a), std::move(b)); }
Expr or_else(Expr a, Expr b) { return chain(Op::kOrElse, std::move(a), std::move(b)); }

}  // namespace quillmoth::expr
