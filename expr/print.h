#pragma once

#include <string>

#include "expr/expr.h"

namespace quillmoth::expr {

/// How the printer writes numbers.
struct Format {
  bool decimal = false;  ///< in decimal, signed numbers negative; else `$` and hex digits
};

/// How tightly an operator binds in Inform 6 (higher binds tighter): 1 for
/// `=`, 2 for `&&` `||` `~~`, 3 for the comparisons, 5 for `+` `-`, 6 for
/// `*` `/` `%` `&` `|` `~`, 7 for `-->` `->`, 8 for unary minus, 9 for `++`
/// `--`, 10 for `.&` `.#`, 11 for calls, 12 for `.`; names, numbers and
/// function calls such as `parent(o)` bind tightest (13). A number written
/// with a minus sign binds as unary minus.
int precedence(const Expr& e, Format format = {});

/// Inform 6 source for `e`, with parentheses only where the meaning needs
/// them, and where readers of other languages would misread it: around a
/// bitwise `&` or `|` that is the operand of another operator (`(a & b) ==
/// b`), around `&&` inside `||` and `||` inside `&&` (`(a || b) && c`), and
/// around a condition that is assigned (`x = (a == b)`).
/// Binary operators stand between blanks, except the array and property
/// operators (`t-->i`, `o.p`, `o.&p`).
/// Each leaf is written as its kind is: a number by number() of
/// expr/literals.h, a string, dictionary word or character as an Inform
/// literal (a character Inform cannot quote as its number), a local as
/// localN, the stack as "sp".
std::string print(const Expr& e, Format format = {});

/// print(e) appended to `out`.
void print_to(std::string& out, const Expr& e, Format format = {});

}  // namespace quillmoth::expr
