#pragma once

#include "expr/expr.h"

namespace quillmoth::expr {

/// The condition that holds exactly when `e` does not, each test turned to
/// its opposite (`==` and `~=`, `<` and `>=`, `has` and `hasnt`, `in` and
/// `notin`, `&&` and `||` by De Morgan's laws); `~~e` for anything else.
Expr negate(Expr e);

/// The condition `e` as a value of 1 when it holds and 0 when not: as it
/// stands when its operator gives 1 or 0 (a comparison, `&&`, `||`, `~~`),
/// else `e ~= 0` (the value of the test `if (e)` is not `e`).
Expr truth_value(Expr e);

/// `a && b` and `a || b`, grouped from the left: a && (b && c) is made
/// (a && b) && c, which means the same.
Expr and_then(Expr a, Expr b);
Expr or_else(Expr a, Expr b);

}  // namespace quillmoth::expr
