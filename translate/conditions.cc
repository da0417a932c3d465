/*
 * Decides how a conditional branch is written: joined to the next line, as a return, as a jump
 * back or as the start of a block. Branch handlers take the opener from begin_if and the sense
 * from is_reversed, and call increase_stack_address once the operands are read, as it consumes the
 * branch word. The flags orflag and afterif carry a join to the next branch. Open blocks are
 * counted by end address in blocks_ending_at until close_block_at_line writes their braces.
 */
#include "translate/translator.h"

namespace quillmoth {

namespace {
// "rtrue", "rfalse", "~rtrue", "~rfalse": a branch that returns.
bool is_return_word(const std::string& w) {
  return (!w.empty() && w[0] == 'r') || (w.size() > 1 && w[1] == 'r');
}
}  // namespace

// A pending orflag gives "&&" and a pending afterif "||", and the one used is cleared. With
// justcred set neither joins and a new "if (" begins.
void Translator::begin_if(int preference) {
  if (orflag == 1 && justcred == 0) {
    orflag = 0;
    strbeg(parsed_line_to_print, preference == 1 ? "&&(~~" : "&&(");
  } else if (afterif == 1 && justcred == 0) {
    afterif = 0;
    strbeg(parsed_line_to_print, preference == 1 ? "||(~~" : "||(");
  } else {
    // strbeg puts text in front, so "if " has to be added after the parenthesis.
    strbeg(parsed_line_to_print, preference == 1 ? "(~~" : "(");
    strbeg(parsed_line_to_print, "if ");
  }
}

int Translator::is_reversed() {
  scan.save_file_position(listing);
  std::string branch_word;
  scan.read_to_line_end(listing, branch_word);
  scan.linefeed_encountered = 0;
  scan.read_to_line_end(listing, global_huge_string);
  scan.put_next_word_in_string(listing, global_small_string);
  if (!global_small_string.empty()) global_small_string.pop_back();
  scan.load_file_position(listing);
  // The look-ahead must leave this at 0, because je reads its operands only while it is.
  scan.linefeed_encountered = 0;

  const bool on_failure = !branch_word.empty() && branch_word[0] == '~';
  uint32_t b = hex2dec(branch_word, 0);
  // A branch that returns or goes back is written with its own condition:
  // taken when the test holds, unless its word carries "~".
  if (is_return_word(branch_word) || b < line_address) return on_failure ? 1 : 0;

  uint32_t a = hex2dec(global_small_string, 0);
  uint32_t c = hex2dec(global_huge_string, 0);
  if (c != 0 && c != b && a == b && lastreverse == 0) {
    lastreverse = 1;
    return on_failure ? 1 : 0;
  }
  return on_failure ? 0 : 1;
}

void Translator::increase_stack_address() {
  global_small_string.clear();
  std::string w;
  scan.put_next_word_in_string(listing, w);
  if (is_return_word(w)) {
    if (w[0] == '~') w[0] = ' ';
    w += ";";
    global_small_string = w;
    outcome = Outcome::kReturn;
    return;
  }
  uint32_t target = hex2dec(w, 0);
  global_number = static_cast<int32_t>(target);

  scan.linefeed_encountered = 0;
  temporary_file_pointer = static_cast<uint32_t>(listing.tell());
  scan.read_to_line_end(listing, global_small_string);
  std::string after_next;
  scan.put_next_word_in_string(listing, after_next);
  if (!after_next.empty()) after_next.pop_back();
  listing.seek(temporary_file_pointer);

  if (hex2dec(after_next, 0) == target) {
    afterif = 1;
    dontcrplease = 1;
    orflag = 0;
    global_small_string.clear();
    parsed_line_to_print += " ";
    outcome = Outcome::kOrJoin;
    return;
  }
  orflag = 0;
  afterif = 0;
  uint32_t next_last = hex2dec(global_small_string, 0);
  global_small_string.clear();
  if (next_last == target) {
    // Two branches back to the same line: taking either one means "jump",
    // so they join with "||".
    if (target < line_address)
      afterif = 1;
    else
      orflag = 1;
    dont_linefeed = 1;
    outcome = Outcome::kAndJoin;
    return;
  }
  orflag = 0;
  afterif = 0;
  if (target < line_address) {
    parsed_line_to_print += strf("  jump z%lx;", static_cast<unsigned long>(target));
    outcome = Outcome::kBackward;
    return;
  }
  ++address_stack_pointer;
  ++blocks_ending_at[static_cast<int32_t>(target)];
  parsed_line_to_print += "\n";
  for (int i = 0; i < indent_pieces(); ++i) parsed_line_to_print += opt.indent_string;
  parsed_line_to_print += "{";
  for (int i = 0; i < indent_pieces(); ++i) parsed_line_to_print += opt.indent_string;
  outcome = Outcome::kBlock;
}

void Translator::close_block_at_line() {
  if (address_of_parsing_line == 0) return;
  // Every block that ends here is closed, each on a line of its own.
  int* ending = blocks_ending_at.find(static_cast<int32_t>(address_of_parsing_line));
  if (ending == nullptr || *ending == 0) return;
  // The count, not the nesting order, decides how many braces are due. The entry stays in the
  // table at zero, and clearing the address below makes a second call on this line do nothing.
  for (; *ending > 0; --*ending) {
    --address_stack_pointer;
    out.write("}\n");
    indent_spaces();
  }
  address_of_parsing_line = 0;
}

void Translator::close_blocks_at_routine_end() {
  orflag = 0;
  afterif = 0;
  for (int i = 0; i < address_stack_pointer; ++i) {
    indent_spaces();
    out.write("};\n");
  }
  address_stack_pointer = 0;
  // Ends that were never reached must not close blocks of the next routine.
  blocks_ending_at.clear();
}

}  // namespace quillmoth
