/*
 * Builds the text of one Inform assembly statement by appending its parts in the order the
 * assembler expects.
 */
#include "lift/assembly.h"


#include "expr/print.h"
#include "lift/literals.h"

namespace quillmoth::lift {

std::string label(uint32_t a) { return hex_digits(a).insert(0, 1, 'z'); }

std::string print_assembly(const Assembly& a) {
  std::string out = "@";
  out += a.opcode;
  for (const expr::Expr& e : a.operands) {
    out += ' ';
    out += expr::print(e);
  }
  if (a.store) {
    out += " -> ";
    out += expr::print(*a.store);
  }
  if (a.branch) {
    // The tilde inverts the test: a branch taken on false that returns true prints as " ?~rtrue".
    out += a.branch->when_true ? " ?" : " ?~";
    switch (a.branch->kind) {
      case listing::Branch::Kind::kReturnTrue: out += "rtrue"; break;
      case listing::Branch::Kind::kReturnFalse: out += "rfalse"; break;
      default: out += label(a.branch->target); break;
    }
  }
  return out + ";";
}

}  // namespace quillmoth::lift
