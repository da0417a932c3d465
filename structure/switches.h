#pragma once

#include <vector>

#include "structure/stmt.h"

namespace quillmoth::structure {

/// Writes Inform's code for a switch statement as the switch: `temp_global
/// = v;` followed by ifs that compare temp_global with constants (`==` one
/// or more, or a range `>= a && <= b`), either a chain of else-ifs or ifs
/// whose statements all leave the routine, becomes `switch (v) { ... }` with
/// a case for each if (`1, 2:`, `3 to 5:`) and the chain's last else, or the
/// few statements that end the list after such ifs (without labels), as its
/// default. Only
/// where no statement of the cases reads temp_global or breaks out of a
/// loop (a break in a switch leaves the switch), and none after the switch
/// reads temp_global before giving it a value; a switch needs two cases or
/// more. Each means exactly what it replaces: Inform compiles the switch to
/// the same comparisons, of the value or of temp_global.
std::vector<Stmt> switches(std::vector<Stmt> stmts);

}  // namespace quillmoth::structure
