// A stand-in for the sound translation of a routine until the real one is
// there: each instruction becomes one comment line with what the listing
// says of it, so that the run around it can be built and checked. With -a
// each line ends with the instruction's address in the statements' format.
#include "sound/routine.h"

#include "text/stream.h"

namespace quillmoth::sound {

namespace {

std::string branch_word(const listing::Branch& b) {
  std::string w = b.when_true ? "" : "~";
  switch (b.kind) {
    case listing::Branch::Kind::kNone: return "";
    case listing::Branch::Kind::kAddress: return w + hex_text(b.target);
    case listing::Branch::Kind::kReturnTrue: return w + "rtrue";
    case listing::Branch::Kind::kReturnFalse: return w + "rfalse";
  }
  return "";
}

std::string operand_word(const listing::Operand& o) {
  return o.kind == listing::OperandKind::kQuoted ? "\"" + o.text + "\"" : o.text;
}

}  // namespace

std::string translate_routine(const listing::Routine& routine, const Names&, const SoundOptions& options) {
  std::string out;
  for (const listing::Instruction& in : routine.code) {
    std::string line = "! ";
    if (in.unreadable) {
      line += in.raw;
    } else {
      line += in.opcode;
      for (const listing::Operand& o : in.operands) line += " " + operand_word(o);
      if (in.opcode == "print" || in.opcode == "print_ret") line += " \"" + in.text + "\"";
      if (in.store) line += " -> " + in.store->text;
      if (in.branch.kind != listing::Branch::Kind::kNone) line += " " + branch_word(in.branch);
    }
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    if (options.addresses && in.address != 0) line += " ! " + hex_text(in.address);
    out += line + "\n";
  }
  return out;
}

}  // namespace quillmoth::sound
