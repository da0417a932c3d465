#include "sound/frame.h"

#include <algorithm>

#include "text/stream.h"

namespace quillmoth::sound {

namespace {
// The separator comment above a routine: "![", 71 underscores, "];".
constexpr std::size_t kSeparatorWidth = 71;

// What stands above a routine's first line: the main routine's heading
// and the separator.
std::string heading(const listing::Routine& routine) {
  std::string s = routine.main ? "\n![Main routine " + hex_text(routine.address) + "]" : "";
  return s + "\n![" + std::string(kSeparatorWidth, '_') + "];\n\n";
}
}  // namespace

namespace {
// One more than the highest local the code names, 0 for none.
int locals_used(const listing::Routine& routine) {
  uint32_t count = 0;
  auto note = [&count](const listing::Operand& o) {
    if (o.kind == listing::OperandKind::kLocal && o.value < 15) count = std::max(count, o.value + 1);
  };
  for (const listing::Instruction& in : routine.code) {
    for (const listing::Operand& o : in.operands) note(o);
    if (in.store) note(*in.store);
  }
  return static_cast<int>(count);
}
}  // namespace

std::string routine_opening(const listing::Routine& routine, const std::string& name, int orphan_number,
                            bool after_routine) {
  std::string s = after_routine ? "];\n" : "";
  if (routine.orphan) {
    // A fragment has no header to say how many locals it has; Inform must
    // be told each one its code uses.
    s += strf("!orphan code\n[rn_orphan%d", orphan_number);
    for (int i = 0; i < locals_used(routine); ++i) s += " local" + decimal_text(i);
    return s + ";\n";
  }
  s += heading(routine) + "[" + name + " ";
  for (int i = 0; i < routine.locals; ++i) s += "local" + decimal_text(i) + " ";
  s += ";\n";
  return s;
}

std::string compiler_main_comment(const listing::Routine& routine, bool after_routine, bool addresses) {
  std::string s = after_routine ? "];\n" : "";
  s += heading(routine);
  s += "! The compiler's own main routine, which Inform makes again: it calls Main and quits.";
  if (addresses) {
    s += "  !";
    for (const listing::Instruction& in : routine.code)
      if (in.address != 0) s += " " + hex_text(in.address);
  }
  return s + "\n";
}

std::string grammar_comment(const listing::Routine& routine) {
  if (routine.grammar_heading.empty()) return "";
  std::string s = "![" + routine.grammar_heading;
  for (const std::string& line : routine.grammar) {
    if (!line.empty()) s += " " + line;
  }
  // A comment ends at the line end: none of txd's lines may break it.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return s + "]\n";
}

std::string data_comment(const listing::DataBlock& block) {
  return "![Data from " + hex_text(block.first) + " to " + hex_text(block.last) + "]\n";
}

std::string output_closing(bool after_routine, const std::string& grammar) {
  return std::string(after_routine ? "];\n\n" : "") + grammar + (grammar.empty() ? "" : "\n") +
         "![Quillmoth: Inform source rebuilt from a txd listing and an Infodump report]\n";
}

}  // namespace quillmoth::sound
