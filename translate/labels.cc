#include "translate/translator.h"

namespace quillmoth {

namespace {
// A line-ending word that names an address: three characters or more, no
// opening quote, and lower-case hex digits after an optional "~".
bool looks_like_target(std::string_view w) {
  if (w.size() < 3 || w[0] == '"') return false;
  std::size_t i = w[0] == '~' ? 1 : 0;
  for (; i < w.size(); ++i)
    if (is_byte_hex(w[i]) == 0) return false;
  return true;
}
}  // namespace

void Translator::scan_routine() {
  temporary_file_pointer = static_cast<uint32_t>(listing.tell());
  // txd writes a blank line before every header, so the listing holds
  // "\n\nRoutine ": this search is a plain substring search, which finds the
  // text after a blank line too.
  global_huge_string.assign(1, static_cast<char>(scan.linefeed));
  global_huge_string += "Routine ";
  std::size_t hit = listing.data().find(global_huge_string, temporary_file_pointer);
  end_of_routine_marker = hit == std::string::npos
                              ? 0xffffffffu
                              : static_cast<uint32_t>(hit + global_huge_string.size());
  if (end_of_routine_marker == 0xffffffffu)
    end_of_routine_marker = static_cast<uint32_t>(
        scan.find_string_in_file(listing.tell(), listing, "[End of code", 1));
  listing.seek(temporary_file_pointer);

  jump_targets.clear();
  std::string_view last;
  while (static_cast<uint32_t>(listing.tell()) < end_of_routine_marker &&
         end_of_routine_marker != 0xffffffffu) {
    scan.linefeed_encountered = 0;
    if (!scan.read_to_line_end(listing, global_huge_string, last)) break;
    if (looks_like_target(last))
      jump_targets[static_cast<int32_t>(hex2dec(last, 0))].addresspos =
          static_cast<int32_t>(listing.tell());
  }
  listing.seek(temporary_file_pointer);
}

void Translator::label_check() {
  const JumpTarget* found = jump_targets.find(static_cast<int32_t>(address_of_parsing_line));
  if (found == nullptr) return;
  // Below the position after the last naming line: that line is this one or
  // a later one, so the target is reached by a jump back.
  if (found->requested || static_cast<int32_t>(listing.tell()) < found->addresspos) {
    out.printf(".z%lx;\n", static_cast<unsigned long>(address_of_parsing_line));
    indent_spaces();
  }
}

bool Translator::is_jump_target(uint32_t target) const {
  return jump_targets.find(static_cast<int32_t>(target)) != nullptr;
}

bool Translator::jump() {
  reset_commonly_used_strings();
  scan.put_next_word_in_string(listing, global_small_string);
  const uint32_t target = hex2dec(global_small_string, 0);
  if (target >= line_address) {
    // A jump forward is left out: the blocks of the branches already carry
    // the control flow. With -j it is written and its label requested.
    if (opt.option_alljumps != 1) return false;
    JumpTarget* found = jump_targets.find(static_cast<int32_t>(target));
    if (found != nullptr) found->requested = true;
  }
  out.write("jump z");
  out.write(global_small_string);
  out.write(";");
  scan.currently_parsed_opcode.clear();
  return true;
}

}  // namespace quillmoth
