#pragma once

#include <vector>

#include "structure/stmt.h"

namespace quillmoth::structure {

/// Writes a few statement shapes the way Inform programmers write them,
/// each meaning exactly what it replaces:
/// - `print "..."; new_line; rtrue;` in a row becomes `"...";`;
/// - an if whose only statement is an if, neither with an else, becomes one
///   if joined with `&&`;
/// - consecutive ifs that return the same way (`if (a) rtrue; if (b)
///   rtrue;`) become one joined with `||`;
/// - `x = a; while (true) { ...; x++; if (x > b) break; }` with numbers
///   a <= b and no continue in the loop becomes `for (x = a : x <= b : x++)`;
/// - `x = child(o); if (x) do ... until ((x = sibling(x)) == 0);`, the
///   code Inform makes for an object loop, becomes `objectloop (x in o)`;
/// - `for (x = 1 : x <= last_object : x++)`, the loop Inform makes for the
///   other objectloops, becomes `objectloop (x)`, and `objectloop (c)` where
///   its only statement is `if (c)` with c written from x (`x ofclass C`).
///   `last_object` is the highest object number, 0 where none is known.
/// With `exact` (-x), two ifs whose returns are instructions of their own
/// (the code branches over each) stay two: joined, the code would branch
/// to the return; and a print, a new line and a return stay three, which
/// Inform compiles as they are (`"...";` is print_ret).
std::vector<Stmt> simplify(std::vector<Stmt> stmts, uint32_t last_object = 0, bool exact = false);

/// The values compared with `metaclass(x)`, and the cases of a switch on
/// it, written as the class objects they are: `metaclass(x) == Routine`.
void metaclass_values(std::vector<Stmt>& stmts);

}  // namespace quillmoth::structure
