#pragma once

#include <string>
#include <vector>

#include "structure/stmt.h"

namespace quillmoth::sound {

/// Writes statements as Inform 6 source, one statement per line, `indent`
/// once per level of nesting (the routine's own statements at no
/// indentation). A block statement whose part is one simple statement
/// keeps it on its own line (`if (c) rtrue;`, `else if (c) ...`); other
/// parts go in braces. With `addresses` every line that translates
/// instructions ends with a comment listing their addresses in increasing
/// order (`! 4f51 4f55`).
std::string emit(const std::vector<structure::Stmt>& stmts, const std::string& indent, bool addresses);

}  // namespace quillmoth::sound
