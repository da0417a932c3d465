#include "translate/translator.h"

#include <algorithm>

namespace quillmoth {

void Translator::scan_routine() {
  temporary_file_pointer = static_cast<uint32_t>(listing.tell());
  // txd writes a blank line before every header, so the listing holds
  // "\n\nRoutine ": the end is the next place of the text, wherever it
  // stands, found among all of them (listed once for the run).
  global_huge_string.assign(1, static_cast<char>(scan.linefeed));
  global_huge_string += "Routine ";
  if (!header_ends_.has_value()) {
    header_ends_ = occurrences_of(listing.data(), global_huge_string);
    for (long& at : *header_ends_) at += static_cast<long>(global_huge_string.size());
  }
  // The first text whose end lies past the position starts at or after it.
  auto next = std::upper_bound(header_ends_->begin(), header_ends_->end(),
                               static_cast<long>(temporary_file_pointer) +
                                   static_cast<long>(global_huge_string.size()) - 1);
  end_of_routine_marker = next == header_ends_->end() ? 0xffffffffu : static_cast<uint32_t>(*next);
  if (end_of_routine_marker == 0xffffffffu)
    end_of_routine_marker = static_cast<uint32_t>(
        scan.find_string_in_file(listing.tell(), listing, "[End of code", 1));
  // A listing cut short ends its last routine with its own end.
  if (end_of_routine_marker == 0xffffffffu && facts.cut_short)
    end_of_routine_marker = static_cast<uint32_t>(listing.size());
  listing.seek(temporary_file_pointer);
  requested_labels.clear();
  jump_targets.scan(scan, listing, end_of_routine_marker);
  listing.seek(temporary_file_pointer);
}

void Translator::label_check() {
  const std::optional<int32_t> named_until = jump_targets.position_after(address_of_parsing_line);
  if (!named_until.has_value()) return;
  // Below the position after the last naming line: that line is this one or
  // a later one, so the target is reached by a jump back.
  if (requested_labels.find(static_cast<int32_t>(address_of_parsing_line)) != nullptr ||
      static_cast<int32_t>(listing.tell()) < *named_until) {
    out.printf(".z%lx;\n", static_cast<unsigned long>(address_of_parsing_line));
    indent_spaces();
  }
}

bool Translator::is_jump_target(uint32_t target) const {
  return jump_targets.position_after(target).has_value();
}

bool Translator::jump() {
  reset_commonly_used_strings();
  scan.put_next_word_in_string(listing, global_small_string);
  const uint32_t target = hex2dec(global_small_string, 0);
  if (target >= line_address) {
    // A jump forward is left out: the blocks of the branches already carry
    // the control flow. With -j it is written and its label requested.
    if (opt.option_alljumps != 1) return false;
    if (is_jump_target(target)) requested_labels[static_cast<int32_t>(target)] = true;
  }
  out.write("jump z");
  out.write(global_small_string);
  out.write(";");
  scan.currently_parsed_opcode.clear();
  return true;
}

}  // namespace quillmoth
