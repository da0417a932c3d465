#pragma once

#include <string>
#include <vector>

#include "expr/print.h"
#include "structure/stmt.h"
#include "text/stream.h"

namespace quillmoth::sound {

/// How the statements are written.
struct EmitOptions {
  std::string indent = " ";  ///< one level of indentation
  bool addresses = false;    ///< -a: each line ends with the addresses it translates
  expr::Format format;       ///< how numbers are written
  /// -x: an if's lone rtrue or rfalse that the code branches over goes in
  /// braces, as Inform compiles `if (c) { rtrue; }`.
  bool exact = false;
};

/// Writes statements as Inform 6 source, one statement per line, `indent`
/// once per level of nesting (the routine's own statements at no
/// indentation). A block statement whose part is one simple statement
/// keeps it on its own line (`if (c) rtrue;`, `else if (c) ...`); other
/// parts go in braces. With `addresses` every line that translates
/// instructions ends with a comment listing their addresses in increasing
/// order (`! 4f51 4f55`). The lines go to `out` as they are made.
void emit(const std::vector<structure::Stmt>& stmts, const EmitOptions& options, Output& out);

}  // namespace quillmoth::sound
