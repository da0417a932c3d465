/*
 * Builds one line of Inform assembly from an instruction, appending operands, store and branch in
 * the order the syntax needs; a branch taken on false to 4f51 ends in "?~z4f51;".
 */
#include "sound/assembly.h"

#include <cstdio>

#include "expr/print.h"

namespace quillmoth::sound {

std::string label(uint32_t a) {
  // Enough for "z", eight hex digits and the terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "z%x", static_cast<unsigned>(a));
  return buffer;
}

std::string print_assembly(const Assembly& a) {
  std::string out = "@" + a.opcode;
  for (const expr::Expr& e : a.operands) out += " " + expr::print(e);
  if (a.store) out += " -> " + expr::print(*a.store);
  if (a.branch) {
    out += a.branch->when_true ? " ?" : " ?~";
    switch (a.branch->kind) {
      case listing::Branch::Kind::kReturnTrue: out += "rtrue"; break;
      case listing::Branch::Kind::kReturnFalse: out += "rfalse"; break;
      default: out += label(a.branch->target); break;
    }
  }
  return out + ";";
}

}  // namespace quillmoth::sound
