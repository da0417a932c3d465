#include "sound/frame.h"

#include "text/stream.h"

namespace quillmoth::sound {

namespace {
// The separator comment above a routine: "![", 71 underscores, "];".
constexpr std::size_t kSeparatorWidth = 71;
}  // namespace

std::string routine_opening(const listing::Routine& routine, int orphan_number) {
  if (routine.orphan) return strf("];\n!orphan code\n[rn_orphan%d;\n", orphan_number);
  std::string s = "];\n";
  if (routine.main) s += "\n![Main routine]";
  s += "\n![" + std::string(kSeparatorWidth, '_') + "];\n\n[rn_" + hex_text(routine.address) + " ";
  for (int i = 0; i < routine.locals; ++i) s += "local" + decimal_text(i) + " ";
  s += ";\n";
  return s;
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

std::string output_closing() {
  return "];\n\n![Quillmoth: Inform source rebuilt from a txd listing and an Infodump report\n]";
}

}  // namespace quillmoth::sound
