#pragma once

#include <string>
#include <vector>

#include "structure/stmt.h"

namespace quillmoth::testing {

/// The statements on one line, for comparing the structure's shapes: each
/// statement as Inform would write it, block statements with their parts in
/// braces (`if (c) { ... } else { ... }`, `while (c) { ... }`, `do { ... }
/// until (c)`, `for (i, ... : c : s, ...) { ... }`, `objectloop (x in o) {
/// ... }`), a missing part empty, labels as `.z10e;` and comments as `!`,
/// one blank between statements. With `addresses`, the instructions of each
/// line follow it in hex: `<100 103>` after a simple statement or the first
/// line of a block, after its `else` and after its closing brace.
std::string shape(const std::vector<structure::Stmt>& stmts, bool addresses = false);

}  // namespace quillmoth::testing
