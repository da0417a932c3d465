#pragma once

#include "expr/expr.h"

namespace quillmoth::expr {

/// The condition that holds exactly when `e` does not, each test turned to
/// its opposite (`==` and `~=`, `<` and `>=`, `has` and `hasnt`, `in` and
/// `notin`, `&&` and `||` by De Morgan's laws); `~~e` for anything else.
Expr negate(Expr e);

/// `a && b` and `a || b`, grouped from the left: a && (b && c) is made
/// (a && b) && c, which means the same.
Expr and_then(Expr a, Expr b);
Expr or_else(Expr a, Expr b);

}  // namespace quillmoth::expr
