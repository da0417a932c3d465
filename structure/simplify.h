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
///   code Inform makes for an object loop, becomes `objectloop (x in o)`.
std::vector<Stmt> simplify(std::vector<Stmt> stmts);

}  // namespace quillmoth::structure
