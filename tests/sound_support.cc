/*
 * Turns short instruction lines into routines for tests of lifting and of the sound translation,
 * and hands back lifted code or statements. In routine_of each line goes through words, which cuts
 * it into views, then instruction, which separates branch, store and operands, with word_operand
 * classing an operand by its spelling. lifted_routine builds on that, while txd has a parser of
 * its own for lines that also carry bytes.
 */
#include "tests/sound_support.h"

#include <string>
#include <vector>

#include "names/names.h"
#include "lift/lift.h"

namespace quillmoth::testing {
namespace {

using listing::Operand;
using listing::OperandKind;

// save and restore branch where they do not store (versions 1 to 3).
bool branches(const listing::OpcodeFacts& facts, bool stores) {
  // The arrow, not a version number, settles a kByVersion opcode: a line with "->" has no branch
  // word, a line without it ends in one.
  return facts.branches == listing::Sometimes::kAlways ||
         (facts.branches == listing::Sometimes::kByVersion && !stores);
}

bool hex(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

uint32_t hex_value(std::string_view w) { return static_cast<uint32_t>(std::stoul(std::string(w), nullptr, 16)); }

Operand word_operand(std::string_view w) {
  Operand o;
  o.text = w;
  // A word that fits none of these spellings keeps its text and the default kind. Digits must
  // follow "local", and "s" in words of four characters or more, since stoul throws without them.
  if (w == "sp") {
    o.kind = OperandKind::kStack;
  } else if (w.rfind("local", 0) == 0) {
    o.kind = OperandKind::kLocal;
    o.value = static_cast<uint32_t>(std::stoul(std::string(w.substr(5))));
    o.value_known = true;
  } else if (w.size() == 3 && w[0] == 'g' && hex(w.substr(1))) {
    o.kind = OperandKind::kGlobal;
    // For g1a this is 0x10 + 0x1a = 0x2a.
    o.value = 0x10 + hex_value(w.substr(1));  // the variable number
    o.value_known = true;
  } else if (w[0] == '#') {
    // Width decides the kind, not value: "#05" is small and "#0005" large, though both hold 5.
    o.kind = w.size() == 3 ? OperandKind::kSmall : OperandKind::kLarge;
    o.value = hex_value(w.substr(1));
    o.value_known = true;
  } else if (w[0] == 's' && w.size() >= 4) {
    o.kind = OperandKind::kString;
    o.value = static_cast<uint32_t>(std::stoul(std::string(w.substr(1))));
    o.value_known = true;
  } else if (w[0] == '"') {
    o.kind = OperandKind::kQuoted;
    o.text = w.substr(1, w.size() - 2);
  } else if (w[0] == '\'') {
    o.kind = OperandKind::kCharacter;
    o.value = w.size() > 1 ? static_cast<unsigned char>(w[1]) : 0;
    o.value_known = true;
  } else if (hex(w)) {
    o.kind = OperandKind::kAddress;
    o.value = hex_value(w);
    o.value_known = true;
  }
  return o;
}

// The words of `line`, views of it.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    if (line[i] == '"') {
      while (j < line.size() && line[j] != '"') ++j;
      // Steps past the closing quote. Without one, j ends at size + 1: substr clips the word and
      // the loop stops.
      ++j;
    } else if (line[i] == '\'') {
      // Takes three characters whatever they are, so that ' ' stays one word.
      j = std::min(line.size(), i + 3);
    } else {
      while (j < line.size() && line[j] != ' ') ++j;
    }
    out.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

listing::Instruction instruction(std::string_view line) {
  std::vector<std::string_view> w = words(line);
  listing::Instruction in;
  in.raw = line;
  if (w.size() < 2) {
    in.unreadable = true;
    return in;
  }
  in.address = hex_value(w[0].substr(0, w[0].size() - 1));
  in.opcode = w[1];
  const listing::OpcodeFacts& facts = listing::opcode_facts(in.opcode);
  in.op = facts.op;
  std::size_t end = w.size();
  bool stores = false;
  for (std::size_t k = 2; k < w.size(); ++k) {
    if (w[k] == "->") stores = true;
  }
  if (branches(facts, stores) && end > 2) {
    // The branch word comes off the end first, so the operand loop below cannot reach it. In
    // "4f60: je local0 #05 ~4f6a" end falls from 5 to 4, "~" makes when_true false, and the target
    // is 0x4f6a.
    std::string_view b = w[--end];
    in.branch.when_true = b[0] != '~';
    if (!in.branch.when_true) b = b.substr(1);
    if (b == "rtrue") {
      in.branch.kind = listing::Branch::Kind::kReturnTrue;
    } else if (b == "rfalse") {
      in.branch.kind = listing::Branch::Kind::kReturnFalse;
    } else {
      in.branch.kind = listing::Branch::Kind::kAddress;
      in.branch.target = hex_value(b);
    }
  }
  for (std::size_t k = 2; k < end; ++k) {
    if (w[k] == "->") {
      if (k + 1 < end) in.store = word_operand(w[k + 1]);
      break;
    }
    if ((in.op == listing::Opcode::kPrint || in.op == listing::Opcode::kPrintRet) && w[k][0] == '"') {
      in.text = w[k].substr(1, w[k].size() - 2);
      continue;
    }
    in.operands.push_back(word_operand(w[k]));
  }
  return in;
}

}  // namespace

listing::Routine routine_of(std::string_view lines, int locals) {
  listing::Routine r;
  r.locals = locals;
  std::size_t at = 0;
  while (at < lines.size()) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string_view::npos) end = lines.size();
    std::string_view line = lines.substr(at, end - at);
    if (line.find_first_not_of(' ') != std::string_view::npos) r.code.push_back(instruction(line));
    at = end + 1;
  }
  for (std::size_t k = 0; k < r.code.size(); ++k) {
    uint32_t next = k + 1 < r.code.size() ? r.code[k + 1].address : r.code[k].address + 1;
    // Lines at 4f60 and 4f63 give the first one three zero bytes. The last instruction gets one
    // byte, as does one whose successor's address is not higher, which keeps the unsigned
    // difference from wrapping.
    std::size_t n = next > r.code[k].address ? next - r.code[k].address : 1;
    for (std::size_t b = 0; b < n; ++b) r.code[k].bytes.push_back(0);
  }
  // The routine's address is one byte before its first instruction: 4f61 gives 4f60.
  if (!r.code.empty()) r.address = r.code[0].address - 1;
  return r;
}

LiftedRoutine lifted_routine(std::string_view lines) {
  LiftedRoutine l;
  // Stored in the result before lifting, since the lifted code points into this routine.
  l.routine = routine_of(lines);
  l.code = lift::lift_all(l.routine.code, names::Names{}, lift::Options{});
  return l;
}

std::string txd(std::string_view lines, std::string_view header) {
  std::string out = std::string(header) + "\n\n";
  std::size_t at = 0;
  while (at < lines.size()) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string_view::npos) end = lines.size();
    std::string_view line = lines.substr(at, end - at);
    at = end + 1;
    std::size_t colon = line.find(':'), bar = line.find('|');
    std::string address(line.substr(0, colon));
    // Each line needs its colon and bar, set off by single blanks: in "4f60: 61 01 | je sp" they
    // stand at 4 and 12, so the bytes are the five characters from 6.
    std::string bytes(line.substr(colon + 2, bar - colon - 3));
    std::string rest(line.substr(bar + 2));
    std::size_t space = rest.find(' ');
    std::string opcode = rest.substr(0, space);
    std::string operands = space == std::string::npos ? "" : rest.substr(space + 1);
    std::string text = std::string(5 - std::min<std::size_t>(5, address.size()), ' ') + address + ":  " + bytes;
    // A part too long for its column still gets one blank, so it never runs into the next.
    text += std::string(text.size() < 32 ? 32 - text.size() : 1, ' ');
    text += opcode + std::string(opcode.size() < 16 ? 16 - opcode.size() : 1, ' ') + operands;
    out += text + "\n";
  }
  return out;
}

std::string routine_statements(const listing::Routine& routine, const names::Names& names,
                               const sound::SoundOptions& options) {
  Output out;
  sound::translate_routine(routine, names, options, out);
  return out.text();
}

}  // namespace quillmoth::testing
